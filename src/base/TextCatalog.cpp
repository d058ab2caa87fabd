/*
 * Answers text, manual and font lookups from the INI files of the program's Settings folder,
 * opening a fresh LineIniReader for each lookup. GetFont starts from the description
 * CreateBaseFont stored and falls back to its font. Each font made is kept in fonts_ until
 * DeleteFonts, and fontCache_ lets ids with the same size and style share one.
 */
#include "base/TextCatalog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/LineIniReader.h"
#include "base/MultiByte.h"
#include "platform/Desktop.h"
#include "platform/Files.h"

namespace trelwick {

TextCatalog::TextCatalog(Files& files, Desktop& desktop, std::string programFolder)
    : files_(files), desktop_(desktop), programFolder_(std::move(programFolder)) {}

TextCatalog::~TextCatalog() { DeleteFonts(); }

std::string TextCatalog::SettingsFolder() const { return programFolder_ + "\\Settings"; }

std::string TextCatalog::KeyOf(int id) {
    char key[32];
    // Id 42 gives the key "00000042".
    std::snprintf(key, sizeof key, "00%06d", id);
    return key;
}

std::string TextCatalog::LookupValue(const std::string& fileName, const std::string& key) const {
    LineIniReader reader(files_);
    std::string value;
    // A missing file, a missing key and an empty value all give an empty string.
    if (reader.Open(SettingsFolder() + "\\" + fileName)) reader.FindKey(key, value);
    return value;
}

std::string TextCatalog::ReadValue(const std::string& fileName, const std::string& key) const {
    return LookupValue(fileName, key);
}

std::string TextCatalog::GetText(int id) const {
    std::string key = KeyOf(id);
    // L_Refer.ini may send an id to another key, which is then looked up in Localize.ini and,
    // failing that, in L_Const.ini.
    if (std::string referred = LookupValue("L_Refer.ini", key); !referred.empty()) key = referred;
    std::string text = LookupValue("Localize.ini", key);
    if (text.empty()) text = LookupValue("L_Const.ini", key);

    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            // A double-byte character: its trail byte may be 0x5C and is no backslash.
            result.push_back(text[i]);
            result.push_back(text[++i]);
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result.push_back('\n');
            ++i;
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

std::string TextCatalog::GetManualPath(int page, int topic) const {
    char key[32];
    // Page 3, topic 7 reads key MANUAL_0307; the file it names is taken relative to the program
    // folder.
    std::snprintf(key, sizeof key, "MANUAL_%02d%02d", page, topic);
    const std::string file = LookupValue("Manual.ini", key);
    if (file.empty()) return {};
    return programFolder_ + "\\" + file;
}

void TextCatalog::ShowManual(Handle owner, int page, int topic) const {
    const std::string path = GetManualPath(page, topic);
    if (!path.empty()) desktop_.OpenDocument(owner, path);
}

bool TextCatalog::ReadFontSpec(FontDescription& description, int id) const {
    std::string spec;
    for (char c : LookupValue("L_Font.ini", KeyOf(id)))
        if (c != ' ') spec.push_back(c);
    if (spec.empty()) return false;

    // Four numbers: size in points, bold, italic, underline. Each is read as the C library
    // reads a long, which saturates instead of overflowing.
    long numbers[4] = {0, 0, 0, 0};
    const char* at = spec.c_str();
    for (long& number : numbers) {
        char* end = nullptr;
        number = std::strtol(at, &end, 10);
        // Stops at the first number not followed by a comma, so "12,1" leaves italic and underline
        // at 0.
        if (end == at || *end != ',') break;
        at = end + 1;
    }
    // A size beyond any screen font comes from a damaged file: the base font serves.
    constexpr long kMaxPoints = 1000;
    if (numbers[0] <= 0 || numbers[0] > kMaxPoints) return false;
    const int size = static_cast<int>(numbers[0]);

    const int d = desktop_.System().PixelsPerInchY();
    if (d <= 0) return false;
    // A size too large for a font height (the pixels do not fit, or their 96-dpi
    // height does not) is no spec.
    const int b = MulDiv(size, d, 72);
    if (b < 0) return false;
    // Points become pixels at the screen's d, then the ceiling of those pixels at 96 per inch: 12
    // points at d=120 give b=20 and height 16.
    const std::int64_t height = (static_cast<std::int64_t>(b) * 96 + d - 1) / d;
    if (height > std::numeric_limits<int>::max()) return false;
    description.height = -static_cast<int>(height);
    // Only a value of exactly 1 turns a style on; bold means weight 700, anything else 400.
    description.weight = numbers[1] == 1 ? 700 : 400;
    description.italic = numbers[2] == 1;
    description.underline = numbers[3] == 1;
    return true;
}

void TextCatalog::CreateBaseFont(const FontDescription& dialogFont) {
    baseDescription_ = dialogFont;
    // Without a usable spec the dialog font's description stays as it is.
    ReadFontSpec(baseDescription_, kBaseFontId);
    baseFont_ = desktop_.MakeFont(baseDescription_);
    if (baseFont_) fonts_.emplace_back(desktop_, baseFont_);
}

std::string TextCatalog::FontCacheKey(const FontDescription& description) {
    char key[64];
    // Height in hex, then weight, italic and underline: height -16, weight 700 and underline alone
    // give "fffffff070001".
    std::snprintf(key, sizeof key, "%x%d%d%d", static_cast<unsigned>(description.height),
                  description.weight, description.italic ? 1 : 0, description.underline ? 1 : 0);
    return key;
}

Handle TextCatalog::GetFont(int id) {
    FontDescription description = baseDescription_;
    // An id with no usable spec, or a font that cannot be made, gets the base font.
    if (!ReadFontSpec(description, id)) return baseFont_;
    const std::string key = FontCacheKey(description);
    if (auto found = fontCache_.find(key); found != fontCache_.end()) return found->second;
    const Handle font = desktop_.MakeFont(description);
    if (!font) return baseFont_;
    fontCache_.emplace(key, font);
    fonts_.emplace_back(desktop_, font);
    return font;
}

void TextCatalog::DeleteFonts() {
    fonts_.clear();
    fontCache_.clear();
    baseFont_ = 0;
}

}  // namespace trelwick
