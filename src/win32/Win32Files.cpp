/*
 * Carries out the program's file operations with the ANSI Win32 calls and the C runtime: existence
 * and size checks, shared and exclusive reads, appends, profile writes, copies and replacements.
 * Paths are narrow strings passed straight to the A versions of the API. A whole-file write goes
 * to a flushed temporary file in the target's folder and is then renamed over the target, rather
 * than rewriting the target in place. Failures come back as false or a null stream, with no error
 * detail kept.
 */
#include "win32/Win32Files.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "base/MultiByte.h"

namespace trelwick::win32 {

bool Win32Files::Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::FILE* Win32Files::OpenRead(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

// A directory counts as failure. High 1 and low 5 give 4294967301.
bool Win32Files::FileSize(const std::string& path, std::uint64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

std::FILE* Win32Files::OpenReadExclusive(const std::string& path) {
    // Share mode 0 refuses every other open while the stream lives, and this open fails if someone
    // else already holds the file.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    // From here the descriptor, then the stream, owns the handle.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "rb");
    // Closing the descriptor also closes the handle it owns.
    if (!stream) _close(descriptor);
    return stream;
}

std::string Win32Files::ModuleFileName() {
    char buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    // On truncation GetModuleFileNameA returns MAX_PATH, and the string is cut at MAX_PATH - 1,
    // where it wrote the terminator.
    return std::string(buffer, length < MAX_PATH ? length : MAX_PATH - 1);
}

bool Win32Files::WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                                    const std::string& value) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != FALSE;
}

bool Win32Files::CopyContents(const std::string& from, const std::string& to) {
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool Win32Files::ReplaceInOneStep(const std::string& source, const std::string& target) {
    // Without MOVEFILE_COPY_ALLOWED the move fails across volumes.
    return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Win32Files::RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }

bool Win32Files::ClearAttributes(const std::string& path) {
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
}

bool Win32Files::Append(const std::string& path, const std::string& bytes) {
    // Append-only access puts each write at the end, also with other writers at work.
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // A short write counts as failure, though the bytes already written stay in the file.
    return ok && written == bytes.size();
}

bool Win32Files::WriteWhole(const std::string& path, const std::string& bytes) {
    const std::string folder = FolderOf(path);
    // A new file of its own in the target's folder (a rename never crosses volumes), with a
    // name the readers of the folder pass over (".tmp").
    char temporary[MAX_PATH] = {};
    // Unique number 0 makes GetTempFileNameA create the empty file itself, which is why the open
    // below uses TRUNCATE_EXISTING.
    if (!GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "trw", 0, temporary)) return false;
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
        DWORD written = 0;
        ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size() &&
             FlushFileBuffers(file);
        CloseHandle(file);
    }
    ok = ok && MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    // On any failure the temporary file is deleted.
    if (!ok) DeleteFileA(temporary);
    return ok;
}

}  // namespace trelwick::win32
