// A firmware file as the firmware update page reads it, the printer's version reply, and
// the version texts compared from them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "maintenance/FirmwareFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trelwick;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::MemoryFiles files(bytes);
    const FirmwareCheck check = CheckFirmwareFile(files, "C:\\fw\\new.upg");
    const std::string installed = ParseFirmwareVersionReply(data, size);
    CompareFirmwareVersions(installed, check.version);
    CompareFirmwareVersions(bytes.substr(0, size / 2), bytes.substr(size / 2));
    return 0;
}
