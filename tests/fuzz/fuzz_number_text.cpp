// Typed values of numeric fields: the normalised text must be a number within the
// limits, or what an emptied field becomes ("0", "-0", "-" or nothing), whatever was
// typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int minimum = static_cast<std::int8_t>(data[0]);
    const int maximum = minimum + data[1];
    const bool allowEmpty = data[2] & 1;
    const std::string typed(reinterpret_cast<const char*>(data + 3), size - 3);
    trelwick::fuzz::InBothCodePages([&] {
        std::string text = typed;
        trelwick::NormalizeNumberText(text, minimum, maximum, allowEmpty);
        if (text.empty() || text == "-" || text == "-0" || text == "0") return;
        const long value = std::strtol(text.c_str(), nullptr, 10);
        if (value < minimum || value > maximum) std::abort();
    });
    return 0;
}
