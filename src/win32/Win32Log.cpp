#include "win32/Win32Log.h"

#include <shlobj.h>

#include <cstdio>

#include "base/MachinePolicy.h"
#include "base/SharedLocks.h"
#include "win32/Win32NamedLocks.h"
#include "win32/Win32Registry.h"

namespace trelwick::win32 {

namespace {

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The machine-wide folder (environment variables such as %ProgramData% expanded), made
// when missing; empty when the policy names none.
std::string PolicyFolder() {
    Win32Registry registry;
    const std::string named = ReadPolicyString(registry, kPolicyDataFolder);
    if (named.empty()) return {};
    char expanded[MAX_PATH] = {};
    const DWORD length = ExpandEnvironmentStringsA(named.c_str(), expanded, MAX_PATH);
    std::string folder = length > 0 && length <= MAX_PATH ? std::string(expanded) : named;
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string UserFolder() {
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
    // A policy folder that cannot be used (missing and not to be made, or not a folder)
    // does not silence the log: it goes to the user's folder and says so.
    std::string folder = PolicyFolder();
    if (!folder.empty() && !IsFolder(folder)) {
        refusedPolicyFolder_ = folder;
        folder.clear();
    }
    if (folder.empty()) folder = UserFolder();
    if (folder.empty()) return;
    path_ = folder + "\\Trelwick2.log";
    file_ = std::make_unique<Win32LogFile>(path_);
    capped_ = std::make_unique<CappedLog>(*file_, kCapBytes);
    if (!refusedPolicyFolder_.empty())
        Write("the machine-wide folder \"" + refusedPolicyFolder_ + "\" cannot be used; log and history stay here");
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
    // line at a time; and one program at a time checks, moves aside and appends.
    static SRWLOCK lock = SRWLOCK_INIT;
    AcquireSRWLockExclusive(&lock);
    {
        const HeldLock shared(ProgramLocks(), FileLockName(path_), kFileLockWaitMs);
        capped_->Write(stamp, line, shared.Held());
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
