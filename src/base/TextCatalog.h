// Texts, fonts and manual paths by numeric id, from the INI files of the settings
// folder, and their application to a dialog's controls. Nothing is cached but fonts:
// every lookup reads the files afresh.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/OwnedHandle.h"
#include "platform/Types.h"

namespace trelwick {

class Dialog;
class Files;

inline constexpr int kBaseFontId = 999999;

class TextCatalog {
public:
    TextCatalog(Files& files, Desktop& desktop, std::string programFolder);
    ~TextCatalog();
    TextCatalog(const TextCatalog&) = delete;
    TextCatalog& operator=(const TextCatalog&) = delete;

    const std::string& ProgramFolder() const { return programFolder_; }
    std::string SettingsFolder() const;

    std::string GetText(int id) const;
    // Value of a key in one file of the settings folder; empty when missing.
    std::string ReadValue(const std::string& fileName, const std::string& key) const;
    std::string GetManualPath(int page, int topic) const;
    void ShowManual(Handle owner, int page, int topic) const;

    bool ReadFontSpec(FontDescription& description, int id) const;
    void CreateBaseFont(const FontDescription& dialogFont);
    Handle BaseFont() const { return baseFont_; }
    // The font record the base font was made from (printed captions start from it).
    const FontDescription& BaseFontDescription() const { return baseDescription_; }
    Handle GetFont(int id);
    // Deletes every font created (the base font too); done once at program end.
    void DeleteFonts();

    // The "00%06d" key of a text or font id.
    static std::string KeyOf(int id);
    static std::string FontCacheKey(const FontDescription& description);

private:
    std::string LookupValue(const std::string& fileName, const std::string& key) const;

    Files& files_;
    Desktop& desktop_;
    std::string programFolder_;
    FontDescription baseDescription_{};
    Handle baseFont_ = 0;
    std::map<std::string, Handle> fontCache_;
    std::vector<OwnedFont> fonts_;
};

// Whether "Printer.ini" lists the driver among the served ones.
bool IsServedDriver(const TextCatalog& catalog, const std::string& driverName);

// A control of a dialog as the program lays it out: its place in client pixels (the empty
// Rect{} leaves it where the dialog template put it) and its text, which is also its
// font id (-1 keeps the template's text and gives the base font).
struct PageControl {
    int id;
    Rect rect;
    int text;
};

// Places the controls the dialog has, then gives them their fonts and texts.
void ApplyControls(Dialog& dialog, TextCatalog& catalog, std::span<const PageControl> controls);

// Rewrites the text of a numeric edit field: see the .cpp for the rules.
void NormalizeNumberText(std::string& text, int minimum, int maximum, bool allowEmpty);

}  // namespace trelwick
