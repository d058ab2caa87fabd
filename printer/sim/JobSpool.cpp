/*
 * Holds a raw job while it arrives. Append keeps a running CRC-32 and size over every byte
 * offered. It fills the memory part up to memoryBytes_ and writes the rest to an unnamed temporary
 * file, opened the first time memory is full. Because the file only gets bytes once memory is
 * full, it holds the job from offset memoryBytes_ on. ReadBack replays the memory part, then the
 * file, in order.
 */
#include "JobSpool.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lx9 {

namespace {
constexpr std::size_t kReadBackPiece = 256 * 1024;
}

JobSpool::JobSpool(std::size_t memoryBytes, std::string folder) : memoryBytes_(memoryBytes), folder_(std::move(folder)) {
    // An empty folder falls back to TMPDIR when that is set and not empty, and to /tmp otherwise.
    if (folder_.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder_ = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    }
}

JobSpool::~JobSpool() {
    if (fd_ >= 0) close(fd_);
}

bool JobSpool::OpenFile(std::string& why) {
#ifdef O_TMPFILE
    // O_TMPFILE gives a file with no name; when the kernel or filesystem refuses it, a named file
    // is created instead.
    fd_ = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) return true;
#endif
    std::string name = folder_ + "/lx9sim-job-XXXXXX";
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        why = "cannot keep the job in " + folder_ + ": " + std::strerror(errno);
        return false;
    }
    // The name is removed at once. The open descriptor keeps the data until the destructor closes
    // it.
    unlink(name.c_str());
    return true;
}

bool JobSpool::Append(ByteView bytes, std::string& why) {
    // CRC and size count the bytes before they are stored, so a failed write still leaves them
    // counted.
    crc_ = lx9::Crc32(bytes, crc_);
    size_ += bytes.size();
    // For example, memoryBytes_ 1000 with 900 kept and 300 appended: 100 go to memory and 200 to
    // the file.
    const std::size_t toMemory = memory_.size() < memoryBytes_ ? std::min(bytes.size(), memoryBytes_ - memory_.size()) : 0;
    memory_.insert(memory_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(toMemory));
    bytes = bytes.subspan(toMemory);
    if (bytes.empty()) return true;
    if (fd_ < 0 && !OpenFile(why)) return false;
    while (!bytes.empty()) {
        const ssize_t n = write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 is reported as ENOSPC.
            why = std::string("cannot keep the job: ") + std::strerror(n < 0 ? errno : ENOSPC);
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

bool JobSpool::ReadBack(const std::function<void(ByteView)>& onPiece, std::string& why) const {
    // The memory part in pieces too, so that the reader's pieces stay small.
    for (std::size_t at = 0; at < memory_.size(); at += kReadBackPiece)
        onPiece(ByteView(memory_).subspan(at, std::min(kReadBackPiece, memory_.size() - at)));
    // Without a file, the memory part is the whole job.
    if (fd_ < 0) return true;
    Bytes piece(kReadBackPiece);
    const std::size_t fileBytes = size_ - memory_.size();
    for (std::size_t at = 0; at < fileBytes;) {
        // pread reads at explicit offsets, so the file position that Append's write uses stays at
        // the end.
        const ssize_t n = pread(fd_, piece.data(), std::min(piece.size(), fileBytes - at), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A read of 0 before all file bytes are back means the file is shorter than size_
            // says.
            why = std::string("cannot read the job back: ") + (n < 0 ? std::strerror(errno) : "file ended");
            return false;
        }
        onPiece(ByteView(piece.data(), static_cast<std::size_t>(n)));
        at += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace lx9
