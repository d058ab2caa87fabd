// What the fuzz targets of the program share: files served from the fuzzer's bytes, and
// every input run under both kinds of system code page.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "base/MultiByte.h"
#include "base/Report.h"
#include "platform/Files.h"

namespace trelwick::fuzz {

// An impossible state the code reports is a finding, as a crash is.
inline const bool kReportsAbort = (SetReportHandler([](const std::string& what) {
                                       std::fprintf(stderr, "%s\n", what.c_str());
                                       std::abort();
                                   }),
                                   true);

// The lead bytes of the Japanese double-byte code page (932).
inline bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Runs one input on a single-byte system, then on a double-byte one, so the branches
// that step over trail bytes see every input too.
template <typename Run>
void InBothCodePages(Run run) {
    SetLeadByteTest(nullptr);
    run();
    SetLeadByteTest(&IsCp932LeadByte);
    run();
    SetLeadByteTest(nullptr);
}

// Every path reads the same bytes (or the bytes given for it).
class MemoryFiles final : public Files {
public:
    explicit MemoryFiles(std::string content = {}) : content_(std::move(content)) {}
    void Set(const std::string& path, std::string content) { byPath_[path] = std::move(content); }

    bool Exists(const std::string&) override { return true; }
    std::FILE* OpenRead(const std::string& path) override {
        auto found = byPath_.find(path);
        std::string& data = found == byPath_.end() ? content_ : found->second;
        if (data.empty()) return std::fopen("/dev/null", "rb");
        return fmemopen(data.data(), data.size(), "rb");
    }
    bool FileSize(const std::string& path, std::uint64_t& size) override {
        auto found = byPath_.find(path);
        size = (found == byPath_.end() ? content_ : found->second).size();
        return true;
    }
    std::FILE* OpenReadExclusive(const std::string& path) override { return OpenRead(path); }
    std::string ModuleFileName() override { return "C:\\Program\\Trelwick2.exe"; }
    bool WriteProfileString(const std::string&, const std::string&, const std::string&,
                            const std::string&) override {
        return false;
    }
    bool CopyContents(const std::string&, const std::string&) override { return false; }
    bool ReplaceInOneStep(const std::string&, const std::string&) override { return false; }
    bool RemoveFile(const std::string&) override { return false; }
    bool ClearAttributes(const std::string&) override { return false; }

private:
    std::string content_;
    std::map<std::string, std::string> byPath_;
};

// A program folder with nothing in it: every file is missing.
class NoFiles final : public Files {
public:
    bool Exists(const std::string&) override { return false; }
    bool FileSize(const std::string&, std::uint64_t&) override { return false; }
    std::FILE* OpenRead(const std::string&) override { return nullptr; }
    std::FILE* OpenReadExclusive(const std::string&) override { return nullptr; }
    std::string ModuleFileName() override { return "C:\\Program\\Trelwick2.exe"; }
    bool WriteProfileString(const std::string&, const std::string&, const std::string&,
                            const std::string&) override {
        return false;
    }
    bool CopyContents(const std::string&, const std::string&) override { return false; }
    bool ReplaceInOneStep(const std::string&, const std::string&) override { return false; }
    bool RemoveFile(const std::string&) override { return false; }
    bool ClearAttributes(const std::string&) override { return false; }
};

}  // namespace trelwick::fuzz
