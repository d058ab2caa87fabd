// The virtual printer's state file (--state): any bytes, as a damaged or edited file may
// hold. Read whole or in pieces of any size it gives the same slots; every slot it gives
// is written back so that it reads the same; the printer loading the file from disk
// has those slots and, after one more registration, writes them all back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "Lx9Device.h"

namespace {

using namespace lx9;

bool SameSlots(const SavedSlots& a, const SavedSlots& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].has_value() != b[i].has_value() || (a[i] && *a[i] != *b[i])) return false;
    return true;
}

// In memory when there is a memory file system: the printer flushes the file to the disk.
const std::string& StatePath() {
    static const std::string path =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/fuzz_state_file." + std::to_string(getpid());
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = data[0] + 1u;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    StateFileReader whole;
    whole.Feed(text);
    const SavedSlots slots = whole.Finish();
    StateFileReader pieces;
    for (std::size_t at = 0; at < text.size(); at += piece) pieces.Feed(text.substr(at, piece));
    if (!SameSlots(pieces.Finish(), slots)) std::abort();

    StateFileReader again;
    again.Feed(StateFileText(slots));
    if (!SameSlots(again.Finish(), slots)) std::abort();

    // The printer with the file on disk: it loads those slots, and saving after one
    // more registration (slot 10) writes all of them.
    { std::ofstream(StatePath(), std::ios::binary | std::ios::trunc) << text; }
    DeviceOptions options;
    options.stateFile = StatePath();
    Lx9Device device(options, nullptr);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (device.SlotRegistered(i) != slots[i].has_value()) std::abort();
        if (slots[i] && device.Slot(i) != *slots[i]) std::abort();
    }
    Bytes registration = {0x1B, 0x40, 0x1B, '(', 'R', 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1', 'E', 'X', 103, 0,
                          0, 0, 0, 0, 0x1B};
    SlotRecord tenth{};
    tenth[0] = 10;
    registration.insert(registration.end(), tenth.begin(), tenth.end());
    device.ApplyStream(registration, 0);
    SavedSlots expected = slots;
    expected[9] = tenth;
    std::ifstream in(StatePath(), std::ios::binary);
    const std::string written(std::istreambuf_iterator<char>(in), {});
    if (written != StateFileText(expected)) std::abort();
    return 0;
}
