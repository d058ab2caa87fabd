// A raw job while it arrives: the printer takes a job only once it came whole, so the
// bytes wait here. The first ones are kept in memory; beyond that the job waits in an
// unnamed file (gone when the job is), so the memory a job costs stays the same however
// long it is.
#pragma once

#include "Bytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace lx9 {

class JobSpool {
public:
    // memoryBytes: what is kept in memory; folder: where the file goes (TMPDIR when empty).
    JobSpool(std::size_t memoryBytes, std::string folder);
    ~JobSpool();
    JobSpool(const JobSpool&) = delete;
    JobSpool& operator=(const JobSpool&) = delete;

    // False and why when the bytes could not be kept (the job is then lost).
    bool Append(ByteView bytes, std::string& why);
    std::size_t Size() const { return size_; }
    std::uint32_t Crc32() const { return crc_; }
    // The job's first bytes (up to the memory part's size).
    ByteView Head() const { return memory_; }
    bool InFile() const { return fd_ >= 0; }
    // The job in order, in pieces; false and why when the file could not be read back.
    bool ReadBack(const std::function<void(ByteView)>& onPiece, std::string& why) const;

private:
    bool OpenFile(std::string& why);

    std::size_t memoryBytes_;
    std::string folder_;
    Bytes memory_;
    int fd_ = -1;
    std::size_t size_ = 0;
    std::uint32_t crc_ = 0;
};

}  // namespace lx9
