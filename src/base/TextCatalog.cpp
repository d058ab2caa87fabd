#include "base/TextCatalog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/LineIniReader.h"
#include "base/MultiByte.h"
#include "platform/Desktop.h"
#include "platform/Dialog.h"
#include "platform/Files.h"

namespace trelwick {

TextCatalog::TextCatalog(Files& files, Desktop& desktop, std::string programFolder)
    : files_(files), desktop_(desktop), programFolder_(std::move(programFolder)) {}

TextCatalog::~TextCatalog() { DeleteFonts(); }

std::string TextCatalog::SettingsFolder() const { return programFolder_ + "\\Settings"; }

std::string TextCatalog::KeyOf(int id) {
    char key[32];
    std::snprintf(key, sizeof key, "00%06d", id);
    return key;
}

std::string TextCatalog::LookupValue(const std::string& fileName, const std::string& key) const {
    LineIniReader reader(files_);
    std::string value;
    if (reader.Open(SettingsFolder() + "\\" + fileName)) reader.FindKey(key, value);
    return value;
}

std::string TextCatalog::ReadValue(const std::string& fileName, const std::string& key) const {
    return LookupValue(fileName, key);
}

std::string TextCatalog::GetText(int id) const {
    std::string key = KeyOf(id);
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
        if (end == at || *end != ',') break;
        at = end + 1;
    }
    // A size beyond any screen font comes from a damaged file: the base font serves.
    constexpr long kMaxPoints = 1000;
    if (numbers[0] <= 0 || numbers[0] > kMaxPoints) return false;
    const int size = static_cast<int>(numbers[0]);

    const int d = desktop_.PixelsPerInchY();
    if (d <= 0) return false;
    // A size too large for a font height (the pixels do not fit, or their 96-dpi
    // height does not) is no spec.
    const int b = MulDiv(size, d, 72);
    if (b < 0) return false;
    const std::int64_t height = (static_cast<std::int64_t>(b) * 96 + d - 1) / d;
    if (height > std::numeric_limits<int>::max()) return false;
    description.height = -static_cast<int>(height);
    description.weight = numbers[1] == 1 ? 700 : 400;
    description.italic = numbers[2] == 1;
    description.underline = numbers[3] == 1;
    return true;
}

void TextCatalog::CreateBaseFont(const FontDescription& dialogFont) {
    baseDescription_ = dialogFont;
    ReadFontSpec(baseDescription_, kBaseFontId);
    baseFont_ = desktop_.MakeFont(baseDescription_);
    if (baseFont_) fonts_.emplace_back(desktop_, baseFont_);
}

std::string TextCatalog::FontCacheKey(const FontDescription& description) {
    char key[64];
    std::snprintf(key, sizeof key, "%x%d%d%d", static_cast<unsigned>(description.height),
                  description.weight, description.italic ? 1 : 0, description.underline ? 1 : 0);
    return key;
}

Handle TextCatalog::GetFont(int id) {
    FontDescription description = baseDescription_;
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

void ApplyControls(Dialog& dialog, TextCatalog& catalog, std::span<const PageControl> controls) {
    for (const PageControl& control : controls) {
        if (!dialog.HasControl(control.id)) continue;
        if (control.rect != Rect{}) dialog.MoveControl(control.id, control.rect);
        dialog.SetFont(control.id, catalog.GetFont(control.text));
        if (control.text != -1) dialog.SetText(control.id, catalog.GetText(control.text));
    }
}

// What a numeric field keeps of what was typed:
// - every "-" goes; an odd number of them makes the value negative;
// - digits stay; a double-byte character goes; any other character goes with all its
//   other occurrences;
// - with nothing left: "-" when negative and negatives are allowed, then "0" unless
//   empty is allowed;
// - otherwise the value, clamped to the limits; a negative zero stays "-0".
void NormalizeNumberText(std::string& text, int minimum, int maximum, bool allowEmpty) {
    int minusCount = 0;
    std::string rest;
    for (char c : text) {
        if (c == '-')
            ++minusCount;
        else
            rest.push_back(c);
    }
    const bool negative = (minusCount % 2) == 1;

    std::string digits;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        if (IsLeadByte(c)) {
            ++i;
        } else if (c >= '0' && c <= '9') {
            digits.push_back(static_cast<char>(c));
        }
    }

    if (digits.empty()) {
        text.clear();
        if (negative && minimum < 0) text = "-";
        if (!allowEmpty) text += "0";
        return;
    }

    // Saturating conversion: a long run of digits must not overflow.
    long long magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > std::numeric_limits<int>::max()) {
            magnitude = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
            break;
        }
    }
    const long long value = negative ? -magnitude : magnitude;
    char buffer[32];
    if (value > maximum) {
        std::snprintf(buffer, sizeof buffer, "%d", maximum);
    } else if (value < minimum) {
        std::snprintf(buffer, sizeof buffer, "%d", minimum);
    } else if (negative && value == 0 && minimum < 0) {
        std::snprintf(buffer, sizeof buffer, "-0");
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld", value);
    }
    text = buffer;
}

bool IsServedDriver(const TextCatalog& catalog, const std::string& driverName) {
    // The count comes from an editable file; an absurd one must not keep us re-reading it.
    constexpr int kMaxDrivers = 999;
    const int count = std::atoi(catalog.ReadValue("Printer.ini", "PRINTER_NUM").c_str());
    for (int i = 1; i <= count && i <= kMaxDrivers; ++i) {
        if (catalog.ReadValue("Printer.ini", "PRINTER" + std::to_string(i)) == driverName) return true;
    }
    return false;
}

}  // namespace trelwick
