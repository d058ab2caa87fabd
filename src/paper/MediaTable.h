// The printer's media types, read once at start from "Media.ini": for each driver
// media id (the key, column 0) its identifiers, printer media code, restrictions,
// sort order, default thickness and the four print quality modes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trelwick {

class Files;

class MediaTable {
public:
    static constexpr int kColumns = 21;
    using Entry = std::array<std::int32_t, kColumns>;

    enum Column {
        kKey = 0, kId = 1, kSid = 2, kMediaCode = 3, kVariant = 4, kClass2Restriction = 5,
        kAutoAdjustExclusion = 6, kSortOrder = 7, kDefaultThickness = 8,
    };

    // Reads "<settingsFolder>\<fileName>"; an empty folder leaves the table not valid.
    void Load(Files& files, const std::string& settingsFolder, const std::string& fileName = "Media.ini");
    bool IsValid() const { return valid_; }
    int Count() const { return static_cast<int>(entries_.size()); }

    // The first entry of the key with that variant (-1: any variant); nullptr when none.
    const Entry* FindEntry(int key, int variant) const;
    int IdOf(int key) const;
    int SidOf(int key) const;
    int MediaCodeOf(int key, int variant) const;
    bool HasClass2Restriction(int key) const;
    bool IsAutoAdjustExcluded(int key) const;
    int SortOrderOf(int key) const;
    int DefaultThicknessOf(int key, int variant) const;
    int MwOf(int key, int mode) const;
    int HresOf(int key, int mode) const;
    int VresOf(int key, int mode) const;
    int KeyOfIdSid(int id, int sid) const;
    int KeyOfMediaCode(int code) const;
    // Stable sort by sort order, ascending; keys without an entry sort as 0.
    int SortKeys(std::uint16_t* keys, int count) const;

    // Parses one entry line; false when fewer than 21 numbers are there.
    static bool ParseEntry(const std::string& line, Entry& entry);

private:
    const Entry* First(int key) const { return FindEntry(key, -1); }
    int ModeColumn(int key, int mode, int offset) const;

    std::vector<Entry> entries_;
    bool valid_ = false;
};

}  // namespace trelwick
