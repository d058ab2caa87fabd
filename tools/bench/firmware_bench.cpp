// Times the firmware file check (CheckFirmwareFile) on one file against cksum on the same
// file, in one run, and reports the peak memory of the check.
//
//   firmware_bench <file.upg> [rounds]
//
// Each figure is the best of the rounds, after one warm-up run that brings the file into
// the page cache, so both sides read from memory.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "maintenance/FirmwareFile.h"
#include "platform/Files.h"

extern char** environ;

namespace {

using trelwick::Files;

// The file system as the check needs it, on POSIX.
class PosixFiles final : public Files {
public:
    bool Exists(const std::string& path) override {
        struct stat info{};
        return ::stat(path.c_str(), &info) == 0;
    }
    std::FILE* OpenRead(const std::string& path) override { return std::fopen(path.c_str(), "rb"); }
    bool FileSize(const std::string& path, std::uint64_t& size) override {
        struct stat info{};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
        size = static_cast<std::uint64_t>(info.st_size);
        return true;
    }
    std::FILE* OpenReadExclusive(const std::string& path) override { return OpenRead(path); }
    std::string ModuleFileName() override { return {}; }
    bool WriteProfileString(const std::string&, const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    // The check only reads.
    bool CopyContents(const std::string&, const std::string&) override { return false; }
    bool ReplaceInOneStep(const std::string&, const std::string&) override { return false; }
    bool RemoveFile(const std::string&) override { return false; }
    bool ClearAttributes(const std::string&) override { return false; }
};

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of cksum on the file, its output thrown away; seconds, or -1.
double TimeCksum(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("cksum"), const_cast<char*>(path.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "cksum", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = Seconds(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: firmware_bench <file.upg> [rounds]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    PosixFiles files;
    std::uint64_t size = 0;
    if (!files.FileSize(path, size)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 2;
    }
    const double gigabytes = static_cast<double>(size) / 1e9;
    const long baseKb = PeakKilobytes();

    // The check, as the page runs it: size, allocation, one read, sum, header fields.
    trelwick::FirmwareCheck check = trelwick::CheckFirmwareFile(files, path);  // warm-up
    if (check.result != 0) {
        std::fprintf(stderr, "%s is not a valid firmware file (result %d)\n", path.c_str(), check.result);
        return 2;
    }
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        check = trelwick::CheckFirmwareFile(files, path);
        best = std::min(best, Seconds(start));
    }
    const long peakKb = PeakKilobytes();

    double cksumBest = 1e9;
    TimeCksum(path);  // warm-up
    for (int i = 0; i < rounds; ++i) {
        const double seconds = TimeCksum(path);
        if (seconds < 0) {
            std::fprintf(stderr, "cksum failed\n");
            return 2;
        }
        cksumBest = std::min(cksumBest, seconds);
    }

    // The byte sum alone, on the file's bytes in memory (after the peak was taken).
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    std::FILE* file = files.OpenRead(path);
    const std::size_t read = file ? std::fread(bytes.get(), 1, size, file) : 0;
    if (file) std::fclose(file);
    double sumBest = 1e9;
    volatile std::uint32_t sink = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        sink = sink + trelwick::FirmwareByteSum(bytes.get(), read);
        sumBest = std::min(sumBest, Seconds(start));
    }

    const double checkRate = gigabytes / best, sumRate = gigabytes / sumBest, cksumRate = gigabytes / cksumBest;
    const double ratio = cksumBest / best;
    const double peakMb = static_cast<double>(peakKb) / 1024.0, baseMb = static_cast<double>(baseKb) / 1024.0;
    const double limitMb = static_cast<double>(size) / (1024.0 * 1024.0) + 16.0;
    std::printf("file: %s, %.1f MiB, version %s\n", path.c_str(), static_cast<double>(size) / 1048576.0,
                check.version.c_str());
    std::printf("CheckFirmwareFile: %8.2f ms  %6.2f GB/s (read and sum)\n", best * 1e3, checkRate);
    std::printf("byte sum alone:    %8.2f ms  %6.2f GB/s   goal >= 1 GB/s: %s\n", sumBest * 1e3, sumRate,
                sumRate >= 1.0 ? "met" : "NOT MET");
    std::printf("cksum:             %8.2f ms  %6.2f GB/s (process start included)\n", cksumBest * 1e3, cksumRate);
    std::printf("ratio cksum / CheckFirmwareFile: %.2f   goal > 1: %s\n", ratio, ratio > 1.0 ? "met" : "NOT MET");
    std::printf("peak memory: %.1f MiB (%.1f MiB before the check)   goal <= file + 16 MiB = %.1f MiB: %s\n", peakMb,
                baseMb, limitMb, peakMb <= limitMb ? "met" : "NOT MET");
    return sumRate >= 1.0 && ratio > 1.0 && peakMb <= limitMb ? 0 : 1;
}
