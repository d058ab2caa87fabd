// Files on the real API.
#pragma once

#include <windows.h>

#include "platform/Files.h"

namespace trelwick::win32 {

// Each method makes one direct system call and reports success as true. On failure it returns
// false, nullptr or a short name and leaves any out-parameter unchanged.
class Win32Files final : public Files {
public:
    bool Exists(const std::string& path) override;
    std::FILE* OpenRead(const std::string& path) override;
    bool FileSize(const std::string& path, std::uint64_t& size) override;
    // The file is opened with no sharing, so this fails while anyone else has it open. No one else
    // can open it until the stream is closed.
    std::FILE* OpenReadExclusive(const std::string& path) override;
    std::string ModuleFileName() override;
    bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& value) override;
    bool CopyContents(const std::string& from, const std::string& to) override;
    // The move replaces an existing target and returns only after it is written through to the
    // disk.
    bool ReplaceInOneStep(const std::string& source, const std::string& target) override;
    bool RemoveFile(const std::string& path) override;
    bool ClearAttributes(const std::string& path) override;
    // Each call opens the file for appending only and closes it again. It is true only when every
    // byte was written.
    bool Append(const std::string& path, const std::string& bytes) override;
    bool WriteWhole(const std::string& path, const std::string& bytes) override;
};

}  // namespace trelwick::win32
