// Rendering of the PostScript documents the printer takes (--render-dir), with a stand-in
// renderer: a script named gs first on PATH that notes what it was given and how it ran.
#include "ServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

namespace lx9 {
namespace {

using namespace test;

// Gone, or a zombie nobody waited for yet.
bool ProcessGone(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        if (kill(pid, 0) != 0 && errno == ESRCH) return true;
        const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

class Rendering : public RunningPrinter {
protected:
    void SetUp() override {
        RunningPrinter::SetUp();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        work_ = ::testing::TempDir() + "lx9sim-render-" + name + "-" + std::to_string(getpid());
        renders_ = work_ + "/renders";
        bin_ = work_ + "/bin";
        std::system(("rm -rf '" + work_ + "' && mkdir -p '" + renders_ + "' '" + bin_ + "'").c_str());
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override {
        RunningPrinter::TearDown();
        server_.reset();
        setenv("PATH", savedPath_.c_str(), 1);
        std::system(("rm -rf '" + work_ + "'").c_str());
    }
    // The stand-in renderer: `body` runs with $out set to the page file it is to write.
    void FakeRenderer(const std::string& body) {
        const std::string script = bin_ + "/gs";
        std::ofstream(script) << "#!/bin/sh\nfor a; do case $a in -sOutputFile=*) out=${a#-sOutputFile=} ;; esac; done\n"
                              << body << "\necho page > \"$out\"\n";
        chmod(script.c_str(), 0755);
        setenv("PATH", (bin_ + ":" + savedPath_).c_str(), 1);
    }
    void Print(const std::string& title) {
        const int fd = ConnectTo(ports_.raw);
        const std::string document = "%!PS-Adobe-3.0\n%%Title: " + title + "\n%%Pages: 1\nshowpage\n";
        send(fd, document.data(), document.size(), 0);
        shutdown(fd, SHUT_WR);
        char c = 0;
        recv(fd, &c, 1, 0);  // the printer took it
        close(fd);
    }
    // Waits (at most 10 s) until the log holds `count` render results.
    bool WaitForRenders(std::size_t count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (Count(Log(), "\"event\":\"render\"") >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string work_, renders_, bin_, savedPath_;
};

// The renderer inherits none of the printer's sockets (a renderer left running must not
// keep its ports) and runs with bounded memory.
TEST_F(Rendering, RendererHasNoPrinterSocketsAndBoundedMemory) {
    FakeRenderer("ls -l /proc/$$/fd > \"$out.fds\"; ulimit -v > \"$out.memory\"");
    ServerLimits limits;
    limits.renderMemoryBytes = 512u << 20;
    StartServer(limits, renders_);
    Print("One");
    ASSERT_TRUE(WaitForRenders(1)) << Log();
    const std::string fds = ReadWholeFile(renders_ + "/job-1.png.fds");
    ASSERT_FALSE(fds.empty());
    EXPECT_EQ(fds.find("socket:"), std::string::npos) << fds;
    EXPECT_EQ(ReadWholeFile(renders_ + "/job-1.png.memory"), std::to_string(512 << 10) + "\n");
    EXPECT_NE(Log().find("\"event\":\"render\",\"job\":42,\"ok\":true,\"png\":\"" + renders_ + "/job-1.png\""), std::string::npos)
        << Log();
}

// Five documents at once: at most two renderers run at a time, and every one gets its turn.
TEST_F(Rendering, AtMostTwoRenderersAtOnce) {
    FakeRenderer("echo start >> \"$(dirname \"$out\")/../events\"; sleep 0.3; echo end >> \"$(dirname \"$out\")/../events\"");
    StartServer({}, renders_);
    for (int i = 0; i < 5; ++i) Print("Page " + std::to_string(i));
    ASSERT_TRUE(WaitForRenders(5)) << Log();
    int running = 0, most = 0, started = 0;
    std::istringstream events(ReadWholeFile(work_ + "/events"));
    for (std::string line; std::getline(events, line);) {
        running += line == "start" ? 1 : -1;
        started += line == "start" ? 1 : 0;
        most = std::max(most, running);
    }
    EXPECT_EQ(started, 5);
    EXPECT_LE(most, 2);
    EXPECT_EQ(Count(Log(), "\"ok\":true"), 5u) << Log();
}

// A renderer that does not end is ended at its time limit, with whatever it started.
TEST_F(Rendering, ARendererPastItsTimeIsEnded) {
    FakeRenderer("sleep 30 & echo $! > \"$out.pid\"; wait");
    ServerLimits limits;
    limits.renderTimeoutMs = 300;
    StartServer(limits, renders_);
    const auto start = std::chrono::steady_clock::now();
    Print("Endless");
    ASSERT_TRUE(WaitForRenders(1)) << Log();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_NE(Log().find("\"event\":\"render\",\"job\":42,\"ok\":false,\"png\":\"" + renders_ + "/job-1.png\",\"why\":\"time limit\""),
              std::string::npos)
        << Log();
    const pid_t sleeper = std::atoi(ReadWholeFile(renders_ + "/job-1.png.pid").c_str());
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(ProcessGone(sleeper));
}

// When the printer stops, its renderers and what they started end with it.
TEST_F(Rendering, RenderersEndWithThePrinter) {
    FakeRenderer("sleep 30 & echo $! > \"$out.pid\"; wait");
    StartServer({}, renders_);
    Print("Long");
    const std::string pidFile = renders_ + "/job-1.png.pid";
    for (int i = 0; i < 250 && ReadWholeFile(pidFile).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const pid_t sleeper = std::atoi(ReadWholeFile(pidFile).c_str());
    ASSERT_GT(sleeper, 0);
    StopServer();
    server_.reset();
    EXPECT_TRUE(ProcessGone(sleeper));
}

// Documents and pages of an earlier run (or of another printer) in the folder keep their
// names and contents: new documents are numbered past them.
TEST_F(Rendering, NewDocumentsNeverTakeTheNameOfAnEarlierOne) {
    FakeRenderer("");
    std::ofstream(renders_ + "/job-42.ps") << "earlier document";
    std::ofstream(renders_ + "/job-42.png") << "earlier page";
    std::ofstream(renders_ + "/job-7.png") << "older page";
    StartServer({}, renders_);
    Print("First");
    Print("Second");
    ASSERT_TRUE(WaitForRenders(2)) << Log();
    EXPECT_EQ(ReadWholeFile(renders_ + "/job-42.ps"), "earlier document");
    EXPECT_EQ(ReadWholeFile(renders_ + "/job-42.png"), "earlier page");
    EXPECT_EQ(ReadWholeFile(renders_ + "/job-7.png"), "older page");
    EXPECT_NE(ReadWholeFile(renders_ + "/job-43.ps").find("%%Title: First"), std::string::npos);
    EXPECT_NE(ReadWholeFile(renders_ + "/job-44.ps").find("%%Title: Second"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(renders_ + "/job-44.png"), "page\n");
}

}  // namespace
}  // namespace lx9
