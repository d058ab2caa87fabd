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

}  // namespace

Win32Log::Win32Log() {
    const std::string folder = LogFolder();
    if (!folder.empty()) path_ = folder + "\\Trelwick2.log";
}

void Win32Log::Write(const std::string& line) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u ", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    const std::string text = stamp + line + "\r\n";
    OutputDebugStringA(text.c_str());
    if (path_.empty()) return;

    // The console program writes from several threads: one line at a time.
    static SRWLOCK lock = SRWLOCK_INIT;
    AcquireSRWLockExclusive(&lock);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (GetFileAttributesExA(path_.c_str(), GetFileExInfoStandard, &attributes) &&
        (attributes.nFileSizeHigh != 0 || attributes.nFileSizeLow >= kCapBytes)) {
        const std::string older = path_ + ".1";
        MoveFileExA(path_.c_str(), older.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    // Several copies of the program may write at once: append, and share the file.
    HANDLE file = CreateFileA(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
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
