// The text catalog as the settings folder feeds it: texts with their references and
// line breaks, font specs, manual paths and the served-driver list, all read from files
// the operator may edit.
//
// Input: four header bytes (text id, font id, screen resolution choice, manual topic),
// then the files L_Refer.ini, Localize.ini, L_Const.ini, L_Font.ini, Manual.ini and
// Printer.ini, in that order, separated by form feeds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "base/ServedDrivers.h"
#include "base/TextCatalog.h"
#include "fakes/Fakes.h"

namespace {

constexpr const char* kFiles[] = {"L_Refer.ini", "Localize.ini", "L_Const.ini", "L_Font.ini", "Manual.ini", "Printer.ini"};
constexpr int kResolutions[] = {96, 120, 144, 192, 72, 1, 0, -96, 2400, 1 << 30};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trelwick;
    if (size < 4) return 0;
    const int textId = data[0];
    const int fontId = data[1] == 255 ? kBaseFontId : data[1];
    const int resolution = kResolutions[data[2] % std::size(kResolutions)];
    const int page = data[3] >> 4, topic = data[3] & 15;

    fuzz::MemoryFiles files;
    std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
    for (const char* name : kFiles) {
        const std::size_t cut = rest.find('\f');
        files.Set(std::string("C:\\Program\\Settings\\") + name, std::string(rest.substr(0, cut)));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }

    fuzz::InBothCodePages([&] {
        fakes::FakeDesktop desktop;
        desktop.pixelsPerInch = resolution;
        TextCatalog catalog(files, desktop, "C:\\Program");
        catalog.GetText(textId);
        catalog.GetManualPath(page, topic);
        IsServedDriver(catalog, "ZELKA Calder LX9");

        FontDescription description{};
        if (catalog.ReadFontSpec(description, fontId)) {
            // A font spec always names a character height (negative), never a cell height.
            if (description.height > 0) std::abort();
        }
        FontDescription dialogFont{};
        dialogFont.height = -12;
        catalog.CreateBaseFont(dialogFont);
        const Handle font = catalog.GetFont(fontId);
        if (font != catalog.BaseFont() && !desktop.fonts.count(font)) std::abort();
    });
    return 0;
}
