// What QSSET32.DLL keeps: the media types the driver offers, and each printer's driver
// items in the registry under HKCU\Software\ZELKA\QSSET32\<printer>, so what one
// handle sets the next one reads, in this process or another.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace qsset {

struct MediaType {
    std::uint16_t id;
    const char* name;
};

// The driver's media types in the order the driver lists them.
const MediaType* MediaTypes(std::size_t& count);
const MediaType* FindMedia(std::uint32_t id);

inline constexpr const char* kStoreRoot = "Software\\ZELKA\\QSSET32";

// One printer's values. Each object opens the key for its own short use.
class PrinterStore {
public:
    explicit PrinterStore(const std::string& printer);
    ~PrinterStore();
    PrinterStore(const PrinterStore&) = delete;
    PrinterStore& operator=(const PrinterStore&) = delete;

    bool IsOpen() const { return key_ != nullptr; }
    std::uint32_t ReadDword(const char* name, std::uint32_t fallback) const;
    bool WriteDword(const char* name, std::uint32_t value);
    // False when the value is missing or not of exactly that size.
    bool ReadBytes(const char* name, std::uint8_t* bytes, DWORD size) const;
    bool WriteBytes(const char* name, const std::uint8_t* bytes, DWORD size);

    // The registry key's name for a printer: a backslash (as in "\\server\printer")
    // would open subkeys, so it becomes a comma.
    static std::string KeyNameOf(const std::string& printer);

private:
    HKEY key_ = nullptr;
};

}  // namespace qsset
