// A printer running on its own thread with free ports, its log in a file the test can
// read while it runs, and the forwarder program run as the spooler runs it.
#pragma once

#include "SimServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

// environ lets posix_spawn pass on the test's current environment, including a PATH a fixture has
// changed with setenv.
extern char** environ;

namespace lx9::test {

// Port and address are both put in network byte order. The address is always 127.0.0.1.
inline sockaddr_in LoopbackAt(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Returns the connected descriptor, or -1 if connect fails. Example: 1500 ms becomes timeval {1,
// 500000} for both receive and send timeouts. SOCK_CLOEXEC keeps the socket out of processes the
// test spawns.
inline int ConnectTo(int port, int timeoutMs = 5000) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr = LoopbackAt(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A missing file gives an empty string, which callers treat as "not written yet".
inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a run of the forwarder program gave: its exit code and standard error.
struct ForwardRun {
    // Stays -1 when the pipe or the spawn fails.
    int exitCode = -1;
    std::string error;
};

// Runs lx9forward 127.0.0.1:port with standard input read from inputFd.
inline ForwardRun RunForwarder(int port, int inputFd) {
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, dup2 puts inputFd on standard input and the pipe's write end on standard
    // error. The O_CLOEXEC originals close at exec, while the duplicates stay open.
    posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], 2);
    const std::string target = "127.0.0.1:" + std::to_string(port);
    char* const argv[] = {const_cast<char*>(LX9FORWARD), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, LX9FORWARD, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed, or read would never see end of file.
    close(errorPipe[1]);
    ForwardRun run;
    if (spawned != 0) {
        close(errorPipe[0]);
        return run;
    }
    char buf[512];
    // Reads until the forwarder closes standard error, then reaps it so no zombie is left.
    for (ssize_t n; (n = read(errorPipe[0], buf, sizeof buf)) > 0;) run.error.append(buf, static_cast<std::size_t>(n));
    close(errorPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal is reported as 128 plus the signal number, as shells do. Example: SIGKILL
    // (9) gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

class RunningPrinter : public ::testing::Test {
protected:
    void SetUp() override {
        // One log file per test, truncated on setup. log_ writes into it, and Log() reads it back
        // from disk while the server runs.
        logPath_ = ::testing::TempDir() + "lx9sim-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        logFile_.open(logPath_, std::ios::trunc);
        log_.SetOutput(&logFile_);
    }
    void TearDown() override { StopServer(); }

    void StartServer(const ServerLimits& limits, const std::string& renderDir = "") {
        DeviceOptions options;
        options.speed = 1000;
        device_ = std::make_unique<Lx9Device>(options, &log_);
        // Passing ServerPorts{} lets the server pick ports. The ports it actually gets are read
        // back through Ports() after Start, and tests connect to ports_.
        server_ = std::make_unique<SimServer>(*device_, log_, ServerPorts{}, "qorvex", renderDir, limits);
        std::string error;
        // A failing ASSERT only leaves StartServer, so no thread is started.
        ASSERT_TRUE(server_->Start(error)) << error;
        ports_ = server_->Ports();
        // Run gets stop_, which StopServer sets before it joins the thread.
        thread_ = std::thread([this] { server_->Run(stop_); });
    }
    void StopServer() {
        stop_ = true;
        // The joinable check lets StopServer run a second time in TearDown, or when the thread was
        // never started.
        if (thread_.joinable()) thread_.join();
    }
    std::string Log() const { return ReadWholeFile(logPath_); }
    // Waits (at most 10 s) until the log holds the text.
    bool WaitForLog(const std::string& text) const {
        // Rereads the whole file every 20 ms until the text shows up or the deadline passes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (Log().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string logPath_;
    std::ofstream logFile_;
    EventLog log_;
    std::unique_ptr<Lx9Device> device_;
    std::unique_ptr<SimServer> server_;
    ServerPorts ports_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace lx9::test
