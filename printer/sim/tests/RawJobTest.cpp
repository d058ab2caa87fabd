// Raw jobs end to end: the forwarder program, the printer's framing, its spool and its
// limit. A job counts as printed only when it came whole and the printer took it.
#include "Forward.h"
#include "RawJobFraming.h"
#include "ServerHarness.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <thread>

namespace lx9 {
namespace {

using namespace test;

// A pipe whose reading end is handed out while a thread writes the document into it.
class DocumentPipe {
public:
    // write(fd) writes the document; the pipe is closed after it.
    explicit DocumentPipe(std::function<void(int)> write) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        readFd_ = fds[0];
        writer_ = std::thread([fd = fds[1], write = std::move(write)] {
            write(fd);
            close(fd);
        });
    }
    ~DocumentPipe() {
        if (readFd_ >= 0) close(readFd_);  // a writer still blocked gets EPIPE
        if (writer_.joinable()) writer_.join();
    }
    int ReadFd() const { return readFd_; }

private:
    int readFd_ = -1;
    std::thread writer_;
};

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A listening socket on a free port.
int Listen(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = LoopbackAt(0);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, 4);
    socklen_t length = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    port = ntohs(addr.sin_port);
    return fd;
}

void ResetAndClose(int fd) {
    const linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(fd);
}

// Reads until the peer ends its side (or an error).
void ReadToEnd(int fd) {
    char buf[65536];
    while (recv(fd, buf, sizeof buf, 0) > 0) {
    }
}

class RawJobs : public RunningPrinter {};

// The job's CRC is taken piece by piece as it arrives.
TEST(Crc32, KnownValueWholeAndInPieces) {
    const std::string text = "123456789" + std::string(1000, 'q') + "end";
    EXPECT_EQ(Crc32(AsBytes("123456789")), 0xCBF43926u);
    const std::uint32_t whole = Crc32(AsBytes(text));
    for (const std::size_t cut : {0u, 1u, 7u, 8u, 9u, 500u, 1011u}) {
        const std::string_view view = text;
        EXPECT_EQ(Crc32(AsBytes(view.substr(cut)), Crc32(AsBytes(view.substr(0, cut)))), whole) << cut;
    }
}

TEST(RawJobDecoder, TellsPlainJobsFromFramedOnesWhereverTheyAreCut) {
    struct Case {
        const char* what;
        std::string received;
        bool closed;  // the client ended its side after it
        RawJobDecoder::Status status;
        std::string job;
    };
    const std::string preamble(kFramedJobPreamble);
    const std::string framed = preamble + std::string("\x03\0\0\0abc\x02\0\0\0de\0\0\0\0", 17);
    const std::vector<Case> cases = {
        {"plain", "\x1b@hello", true, RawJobDecoder::Status::Complete, "\x1b@hello"},
        {"plain starting like the preamble", "LX9JUNK", true, RawJobDecoder::Status::Complete, "LX9JUNK"},
        {"plain, only a part of the preamble", "LX9", true, RawJobDecoder::Status::Complete, "LX9"},
        {"empty", "", true, RawJobDecoder::Status::Complete, ""},
        {"framed", framed, false, RawJobDecoder::Status::Complete, "abcde"},
        {"framed, bytes after the end are not read", framed + "zz", false, RawJobDecoder::Status::Complete, "abcde"},
        {"framed, cut inside a piece", framed.substr(0, preamble.size() + 6), true, RawJobDecoder::Status::Broken, "ab"},
        {"framed, cut before the end mark", framed.substr(0, framed.size() - 4), true, RawJobDecoder::Status::Broken, "abcde"},
        {"framed, piece too long", preamble + std::string("\x01\x00\x20\x00", 4), false, RawJobDecoder::Status::Broken, ""},
    };
    for (const Case& c : cases) {
        // Whole, and one byte at a time.
        for (const std::size_t step : {c.received.size() + 1, std::size_t{1}}) {
            RawJobDecoder decoder;
            std::string job;
            const auto keep = [&job](ByteView bytes) { job.append(AsText(bytes)); };
            RawJobDecoder::Status status = RawJobDecoder::Status::More;
            for (std::size_t at = 0; at < c.received.size() && status == RawJobDecoder::Status::More; at += step)
                status = decoder.Feed(AsBytes(std::string_view(c.received).substr(at, step)), keep);
            if (c.closed) status = decoder.Close(keep);
            EXPECT_EQ(status, c.status) << c.what << ", step " << step;
            EXPECT_EQ(job, c.job) << c.what << ", step " << step;
        }
    }
}

// The spooler's document breaks off (the input fails): the forwarder fails, and the
// printer discards what came of it.
TEST_F(RawJobs, ADocumentCutByAFailingInputIsDiscarded) {
    StartServer({});
    int port = 0;
    const int listener = Listen(port);
    const int feeder = ConnectTo(port);
    const int input = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    ASSERT_GE(input, 0);
    const std::string start = "%!PS-Adobe-3.0\n%%Title: Cut\n" + std::string(100000, '%') + "\n";
    ASSERT_EQ(send(feeder, start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
    ResetAndClose(feeder);  // the forwarder reads the start, then an error

    const ForwardRun run = RunForwarder(ports_.raw, input);
    close(input);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.error.find("reading the document failed"), std::string::npos) << run.error;
    EXPECT_TRUE(WaitForLog("\"event\":\"job-discarded\"")) << Log();
    StopServer();
    EXPECT_EQ(Log().find("\"event\":\"postscript\""), std::string::npos) << Log();
    EXPECT_EQ(Log().find("\"event\":\"raw\""), std::string::npos);
    EXPECT_TRUE(device_->Jobs().empty());
}

// Only the printer's answer that it took the whole document is a success.
TEST(Forwarder, FailsUnlessThePrinterTookTheWholeDocument) {
    struct Case {
        const char* what;
        std::function<void(int)> printer;  // given the accepted connection, after reading it all
    };
    const std::vector<Case> cases = {
        {"closes without an answer", [](int fd) { close(fd); }},
        {"resets", [](int fd) { ResetAndClose(fd); }},
        {"answers that it dropped the job", [](int fd) { send(fd, "dropped job too large\n", 22, 0); close(fd); }},
        {"answers with another byte count", [](int fd) { send(fd, "ok 5\n", 5, 0); close(fd); }},
    };
    for (const Case& c : cases) {
        int port = 0;
        const int listener = Listen(port);
        std::thread printer([&] {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            ReadToEnd(fd);
            c.printer(fd);
        });
        DocumentPipe document([](int fd) { WriteAll(fd, "%!PS\n%%Title: Page\nshowpage\n"); });
        const ForwardRun run = RunForwarder(port, document.ReadFd());
        printer.join();
        close(listener);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_FALSE(run.error.empty()) << c.what;
    }
}

TEST(Forwarder, GivesUpWhenNoAnswerComes) {
    int port = 0;
    const int listener = Listen(port);
    std::atomic<bool> done{false};
    std::thread printer([&] {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ReadToEnd(fd);
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // never answers
        close(fd);
    });
    std::string document = "%!PS\n";
    const auto start = std::chrono::steady_clock::now();
    const int code = ForwardDocument(
        [&document](std::uint8_t* buffer, std::size_t size) {
            const std::size_t n = std::min(size, document.size());
            std::copy_n(document.data(), n, buffer);
            document.erase(0, n);
            return static_cast<ssize_t>(n);
        },
        "127.0.0.1", port, ForwardTimeouts{2000, 200});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    done = true;
    printer.join();
    close(listener);
    EXPECT_EQ(code, 1);
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

// A document longer than the standard sample page (64.4 MB) and the old 64 MiB limit,
// with a page mark every 64 000 bytes and no page count in its header: taken whole, its
// pages counted.
TEST_F(RawJobs, ADocumentLongerThanASamplePageIsTakenWhole) {
    StartServer({});
    constexpr int kPages = 1060;
    const std::string head = "%!PS-Adobe-3.0\n%%Title: Wide roll\n%%BoundingBox: 0 0 595 842\n";
    std::string page = "%%Page: 0 0\n";
    page.resize(64000 - 1, 'x');
    page += "\n";
    const std::size_t total = head.size() + kPages * page.size();
    ASSERT_GT(total, 64u * 1024 * 1024);
    DocumentPipe document([&](int fd) {
        if (!WriteAll(fd, head)) return;
        for (int n = 1; n <= kPages; ++n)
            if (!WriteAll(fd, page)) return;
    });
    const ForwardRun run = RunForwarder(ports_.raw, document.ReadFd());
    EXPECT_EQ(run.exitCode, 0) << run.error;
    StopServer();
    const std::string log = Log();
    EXPECT_NE(log.find("\"event\":\"raw\",\"conn\":1,\"bytes\":" + std::to_string(total) + ",\"crc32\":"), std::string::npos)
        << log.substr(0, 2000);
    EXPECT_NE(log.find("\"event\":\"postscript\",\"offset\":0,\"bytes\":" + std::to_string(total) + ",\"title\":\"Wide roll\""),
              std::string::npos);
    ASSERT_FALSE(device_->Jobs().empty());
    EXPECT_EQ(device_->Jobs().front().seconds, 60 * kPages);
}

// Beyond the printer's limit a job is dropped: the forwarder says so and fails, a plain
// client sees the connection reset, and the log names the job.
TEST_F(RawJobs, AJobOverTheLimitIsDroppedVisibly) {
    ServerLimits limits;
    limits.maxRawJobBytes = 100000;
    StartServer(limits);
    const std::string big = "%!PS\n" + std::string(200000, '%') + "\n";
    DocumentPipe document([&](int fd) { WriteAll(fd, big); });
    const ForwardRun run = RunForwarder(ports_.raw, document.ReadFd());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.error.find("dropped the document: job too large"), std::string::npos) << run.error;

    const int plain = ConnectTo(ports_.raw);
    ASSERT_EQ(send(plain, big.data(), big.size(), 0), static_cast<ssize_t>(big.size()));
    shutdown(plain, SHUT_WR);
    char c = 0;
    errno = 0;
    EXPECT_EQ(recv(plain, &c, 1, 0), -1);
    EXPECT_EQ(errno, ECONNRESET);
    close(plain);
    StopServer();
    EXPECT_NE(Log().find("\"event\":\"job-dropped\",\"conn\":1,\"why\":\"job too large\",\"bytes\":200006,\"limit\":100000,\"framed\":true"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("\"event\":\"job-dropped\",\"conn\":2,\"why\":\"job too large\",\"bytes\":200006,\"limit\":100000,\"framed\":false"),
              std::string::npos);
    EXPECT_EQ(Log().find("\"event\":\"postscript\""), std::string::npos);
}

}  // namespace
}  // namespace lx9
