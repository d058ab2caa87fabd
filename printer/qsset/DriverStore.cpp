#include "DriverStore.h"

namespace qsset {

namespace {

// The driver's media types. The media table the program installs knows most of them;
// the last three are types of this driver that it does not list.
const MediaType kMediaTypes[] = {
    {101, "Plain Paper"},
    {102, "Bond Paper"},
    {103, "Coated Paper"},
    {104, "Heavyweight Coated Paper"},
    {110, "Photo Paper Glossy"},
    {111, "Photo Paper Semi-Gloss"},
    {112, "Photo Paper Luster"},
    {113, "Premium Photo Paper Glossy"},
    {120, "Matte Paper"},
    {121, "Heavyweight Matte Paper"},
    {122, "Fine Art Paper"},
    {130, "Canvas Matte"},
    {131, "Canvas Satin"},
    {140, "Clear Film"},
    {141, "Backlit Film"},
    {142, "White Polyester Film"},
    {145, "Synthetic Paper"},
    {146, "Adhesive Vinyl"},
    {150, "Proofing Paper Semi-Matte"},
    {151, "Proofing Paper Glossy"},
    {155, "Polyester Fabric"},
    {160, "Tracing Paper"},
    {170, "Enhanced Synthetic Paper"},
    {175, "Doubleweight Matte Paper"},
    {185, "Water Resistant Matte Canvas"},
};

}  // namespace

const MediaType* MediaTypes(std::size_t& count) {
    count = sizeof kMediaTypes / sizeof kMediaTypes[0];
    return kMediaTypes;
}

const MediaType* FindMedia(std::uint32_t id) {
    for (const MediaType& media : kMediaTypes)
        if (media.id == id) return &media;
    return nullptr;
}

std::string PrinterStore::KeyNameOf(const std::string& printer) {
    std::string name = printer;
    for (char& c : name)
        if (c == '\\') c = ',';
    return name;
}

PrinterStore::PrinterStore(const std::string& printer) {
    const std::string path = std::string(kStoreRoot) + "\\" + KeyNameOf(printer);
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr) != ERROR_SUCCESS)
        key_ = nullptr;
}

PrinterStore::~PrinterStore() {
    if (key_) RegCloseKey(key_);
}

std::uint32_t PrinterStore::ReadDword(const char* name, std::uint32_t fallback) const {
    if (!key_) return fallback;
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return fallback;
    return value;
}

bool PrinterStore::WriteDword(const char* name, std::uint32_t value) {
    const DWORD data = value;
    return key_ && RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
                       ERROR_SUCCESS;
}

bool PrinterStore::ReadBytes(const char* name, std::uint8_t* bytes, DWORD size) const {
    if (!key_) return false;
    // Read into room of our own: a value of another size must not touch the caller's bytes.
    BYTE room[64] = {};
    DWORD type = 0, got = sizeof room;
    if (size > sizeof room || RegQueryValueExA(key_, name, nullptr, &type, room, &got) != ERROR_SUCCESS ||
        type != REG_BINARY || got != size)
        return false;
    CopyMemory(bytes, room, size);
    return true;
}

bool PrinterStore::WriteBytes(const char* name, const std::uint8_t* bytes, DWORD size) {
    return key_ && RegSetValueExA(key_, name, 0, REG_BINARY, bytes, size) == ERROR_SUCCESS;
}

}  // namespace qsset
