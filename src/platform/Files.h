// What the core takes from the file system. Paths are in the system code page,
// with backslashes as on Windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace trelwick {

class Files {
public:
    virtual ~Files() = default;
    // Whether the file's attributes can be read (the file or folder exists).
    virtual bool Exists(const std::string& path) = 0;
    // Opens the file for binary reading; nullptr on failure. The caller closes it.
    virtual std::FILE* OpenRead(const std::string& path) = 0;
    // The file's size in bytes; false when it is missing or not a file.
    virtual bool FileSize(const std::string& path, std::uint64_t& size) = 0;
    // Opens an existing file for binary reading, front to back, with no sharing: while it
    // is open no one else may open it, and a file another program holds open cannot be
    // opened. nullptr on failure. The caller closes it.
    virtual std::FILE* OpenReadExclusive(const std::string& path) = 0;
    // Full path of the running program file.
    virtual std::string ModuleFileName() = 0;
    // The system's private-profile writing: creates the file, the section or the key as
    // needed; an existing key's value is replaced in place. A read-only file is refused.
    // False on failure.
    virtual bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                                    const std::string& value) = 0;
    // Copies a file over another, or to a new one, with its attributes (a read-only file
    // gives a read-only copy). A read-only or hidden target, or a folder, is refused.
    // False on failure.
    virtual bool CopyContents(const std::string& from, const std::string& to) = 0;
    // Puts source in target's place in one step, written through to the disk; source is
    // gone afterwards. On failure target is as it was. Both must be on one volume. A
    // read-only target, or a folder, is refused.
    virtual bool ReplaceInOneStep(const std::string& source, const std::string& target) = 0;
    // Deletes a file; a read-only file, or a folder, is refused.
    virtual bool RemoveFile(const std::string& path) = 0;
    // Gives a file or folder normal attributes (no longer read-only or hidden). False on
    // failure.
    virtual bool ClearAttributes(const std::string& path) = 0;
    // Appends the bytes at the end of the file in one write, creating the file when
    // missing; others may read and append at the same time. False on failure (and from a
    // file system that cannot append).
    virtual bool Append(const std::string& /*path*/, const std::string& /*bytes*/) { return false; }
    // Makes the bytes the file's whole content in one step: they are written to a new file
    // in the same folder, through to the disk, which then takes the file's place. Whoever
    // reads the file meanwhile finds the old content or the new, never a part. False on
    // failure, the file then as it was.
    virtual bool WriteWhole(const std::string& /*path*/, const std::string& /*bytes*/) { return false; }
};

}  // namespace trelwick
