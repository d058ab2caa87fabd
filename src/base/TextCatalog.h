// Texts, fonts and manual paths by numeric id, from the INI files of the settings
// folder. Nothing is cached but fonts: every lookup reads the files afresh.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/OwnedHandle.h"
#include "platform/Types.h"

namespace trelwick {

class Desktop;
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

}  // namespace trelwick
