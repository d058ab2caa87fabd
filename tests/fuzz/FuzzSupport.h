// What the fuzz targets share: files served from the fuzzer's bytes, and a text catalog
// with no settings behind it.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "platform/Files.h"

namespace trelwick::fuzz {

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

private:
    std::string content_;
    std::map<std::string, std::string> byPath_;
};

}  // namespace trelwick::fuzz
