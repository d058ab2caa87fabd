// Builders of the printer's remote-mode commands. Each writes into (buffer, room) and
// returns the bytes written, or 0 without writing anything when the room is too small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace trelwick {

inline constexpr const char* kRawDocumentName = "TRLW Command";

std::size_t BuildEnterRemote(unsigned char* buffer, std::size_t room);
std::size_t BuildExitRemote(unsigned char* buffer, std::size_t room);
std::size_t BuildEndOfJob(unsigned char* buffer, std::size_t room);
std::size_t BuildSV(unsigned char* buffer, std::size_t room);
std::size_t BuildSS(unsigned char* buffer, std::size_t room);
std::size_t BuildLD(unsigned char* buffer, std::size_t room);
std::size_t BuildNC(unsigned char* buffer, std::size_t room, int flag);
std::size_t BuildVI(unsigned char* buffer, std::size_t room);
std::size_t BuildSN(unsigned char* buffer, std::size_t room, int value);
std::size_t BuildPH(unsigned char* buffer, std::size_t room, int value);
std::size_t BuildEX(unsigned char* buffer, std::size_t room, int value);
// ESC | with its command guard; value 0, 1 or 2.
std::size_t BuildEscBar(unsigned char* buffer, std::size_t room, int value);
// ESC } with its command guard: placed before a firmware file in its stream.
std::size_t BuildFirmwareHeader(unsigned char* buffer, std::size_t room);

// Collects a stream in a zero-filled fixed buffer, as the pages build them.
template <std::size_t Room>
class CommandStream {
public:
    template <typename Builder, typename... Value>
    CommandStream& Add(Builder builder, Value... value) {
        used_ += builder(bytes_ + used_, Room - used_, value...);
        return *this;
    }
    CommandStream& AddBytes(const unsigned char* bytes, std::size_t count) {
        if (count <= Room - used_) {
            for (std::size_t i = 0; i < count; ++i) bytes_[used_ + i] = bytes[i];
            used_ += count;
        }
        return *this;
    }
    const unsigned char* Data() const { return bytes_; }
    std::size_t Size() const { return used_; }

private:
    unsigned char bytes_[Room] = {};
    std::size_t used_ = 0;
};

// The longest raw document: the spooler takes it in one write call of a 32-bit count.
inline constexpr std::size_t kMaxRawDocument = Spooler::kMaxWriteCount;

// Spools the bytes as one raw document "TRLW Command" and notes it in the program's log
// with its size and result: 0 when every byte was written and the document handed to the
// printer, else -1. A document the spooler took only in part is thrown away, never
// printed; a stream longer than kMaxRawDocument is refused before anything starts.
int SpoolRawJob(Platform& platform, const std::string& printer, const unsigned char* bytes, std::size_t count);

}  // namespace trelwick
