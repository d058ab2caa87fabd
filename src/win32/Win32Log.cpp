#include "win32/Win32Log.h"

#include <shlobj.h>

#include <cstdio>

namespace trelwick::win32 {

namespace {

std::string LogFolder() {
    char folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                folder)))
        return {};
    std::string path = std::string(folder) + "\\ZELKA Trelwick 2";
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

// The log file itself; several copies of the program may write at once: each line is
// appended with the file shared.
class Win32LogFile final : public LogFile {
public:
    explicit Win32LogFile(const std::string& path) : path_(path) {}
    bool Size(std::uint64_t& size) override {
        WIN32_FILE_ATTRIBUTE_DATA attributes{};
        if (!GetFileAttributesExA(path_.c_str(), GetFileExInfoStandard, &attributes)) return false;
        size = static_cast<std::uint64_t>(attributes.nFileSizeHigh) << 32 | attributes.nFileSizeLow;
        return true;
    }
    bool MoveToOlder() override {
        const std::string older = path_ + ".1";
        return MoveFileExA(path_.c_str(), older.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    }
    void Append(const std::string& text) override {
        HANDLE file = CreateFileA(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }

private:
    std::string path_;
};

}  // namespace

Win32Log::Win32Log() {
    const std::string folder = LogFolder();
    if (folder.empty()) return;
    path_ = folder + "\\Trelwick2.log";
    file_ = std::make_unique<Win32LogFile>(path_);
    capped_ = std::make_unique<CappedLog>(*file_, kCapBytes);
}

Win32Log::~Win32Log() = default;

void Win32Log::Write(const std::string& line) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u ", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    OutputDebugStringA((stamp + line + "\r\n").c_str());
    if (!capped_) return;
    // The console program writes from several threads, and the capped log keeps state: one
    // line at a time.
    static SRWLOCK lock = SRWLOCK_INIT;
    AcquireSRWLockExclusive(&lock);
    capped_->Write(stamp, line);
    ReleaseSRWLockExclusive(&lock);
}

std::string Win32Log::Folder() const {
    const std::size_t slash = path_.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path_.substr(0, slash);
}

Log& ProgramLog() {
    static Win32Log log;
    return log;
}

}  // namespace trelwick::win32
