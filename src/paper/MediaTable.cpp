/*
 * Loads the media rows of an ini file into a list of 21-number entries and answers lookups by
 * media key. Load reads MEDIA_NUM, then the keys MEDIA01, MEDIA02 and so on in order, stopping at
 * the first one that is missing or malformed. The table counts as valid only when every counted
 * entry was read. Lookups scan the entries in file order and take the first match; most ask for
 * any variant, and the variant-aware ones fall back to that. A key without an entry gives each
 * method's own default (-1, 0 or false).
 */
#include "paper/MediaTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/LineIniReader.h"

namespace trelwick {

namespace {

// The C library's integer conversion, saturated instead of undefined on overflow.
int ToInt(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // On overflow strtol already returns LONG_MAX or LONG_MIN, so both end at the int limits; text
    // without digits gives 0.
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

bool MediaTable::ParseEntry(const std::string& line, Entry& entry) {
    // Same shape as a scanf of 21 "%d" joined by commas: blanks before a number are
    // allowed, the comma must follow the number directly.
    const char* p = line.c_str();
    // strtol skips leading blanks, so "1, 2" passes, but the comma must sit exactly where the
    // previous number ended, so "1 ,2" fails.
    for (int column = 0; column < kColumns; ++column) {
        if (column > 0) {
            if (*p != ',') return false;
            ++p;
        }
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(p, &end, 10);
        // No digits were converted, as for an empty field or ",,".
        if (end == p) return false;
        // long may be wider than 32 bits, so values that fit a long but not an int32 are rejected
        // here too.
        if (errno == ERANGE || value > std::numeric_limits<std::int32_t>::max() ||
            value < std::numeric_limits<std::int32_t>::min())
            return false;
        entry[static_cast<std::size_t>(column)] = static_cast<std::int32_t>(value);
        p = end;
    }
    // Whatever follows the 21st number is not examined.
    return true;
}

void MediaTable::Load(Files& files, const std::string& settingsFolder, const std::string& fileName) {
    entries_.clear();
    valid_ = false;
    if (settingsFolder.empty()) return;
    const std::string path = settingsFolder + "\\" + fileName;

    int count = 0;
    {
        LineIniReader reader(files);
        if (reader.Open(path)) {
            std::string value;
            // FindKey answers 0 when it finds the key; otherwise count stays 0 and loading ends
            // below.
            if (reader.FindKey("MEDIA_NUM", value) == 0) count = ToInt(value);
        }
    }
    if (count < 1) return;
    // The count comes from outside: reserve no more than a line-per-entry file can hold.
    entries_.reserve(static_cast<std::size_t>(std::min(count, 1000)));

    for (int i = 1; i <= count; ++i) {
        char key[32];
        // For example, i = 7 gives "MEDIA07" and i = 123 gives "MEDIA123".
        std::snprintf(key, sizeof key, "%s%02d", "MEDIA", i);
        LineIniReader reader(files);
        if (!reader.Open(path)) break;
        std::string line;
        Entry entry{};
        // One bad or missing row ends the loop, so the size can no longer reach count and the
        // table stays not valid.
        if (reader.FindKey(key, line) != 0 || !ParseEntry(line, entry)) break;
        entries_.push_back(entry);
    }
    valid_ = static_cast<int>(entries_.size()) == count;
}

const MediaTable::Entry* MediaTable::FindEntry(int key, int variant) const {
    for (const Entry& entry : entries_) {
        if (entry[kKey] == key && (variant == -1 || entry[kVariant] == variant)) return &entry;
    }
    return nullptr;
}

int MediaTable::IdOf(int key) const {
    const Entry* entry = First(key);
    return entry ? (*entry)[kId] : -1;
}

int MediaTable::SidOf(int key) const {
    const Entry* entry = First(key);
    return entry ? (*entry)[kSid] : -1;
}

int MediaTable::MediaCodeOf(int key, int variant) const {
    const Entry* entry = FindEntry(key, variant);
    // When no entry has that variant, the key's first entry of any variant answers.
    if (!entry) entry = First(key);
    return entry ? (*entry)[kMediaCode] : 0;
}

bool MediaTable::HasClass2Restriction(int key) const {
    // Only the key's variant-1 entry is consulted, with no fallback.
    const Entry* entry = FindEntry(key, 1);
    return entry && (*entry)[kClass2Restriction] == 1;
}

bool MediaTable::IsAutoAdjustExcluded(int key) const {
    const Entry* entry = First(key);
    return entry && (*entry)[kAutoAdjustExclusion] == 1;
}

int MediaTable::SortOrderOf(int key) const {
    const Entry* entry = First(key);
    return entry ? (*entry)[kSortOrder] : 0;
}

int MediaTable::DefaultThicknessOf(int key, int variant) const {
    const Entry* entry = FindEntry(key, variant);
    if (!entry) entry = First(key);
    return entry ? (*entry)[kDefaultThickness] : -1;
}

int MediaTable::ModeColumn(int key, int mode, int offset) const {
    if (mode < 1 || mode > 4) return -1;
    const Entry* entry = First(key);
    if (!entry) return -1;
    // Each mode owns three adjacent columns: mode 1 reads columns 9, 10 and 11, and mode 4 reads
    // 18, 19 and 20, the last column.
    return (*entry)[static_cast<std::size_t>(3 * mode + offset)];
}

int MediaTable::MwOf(int key, int mode) const { return ModeColumn(key, mode, 6); }
int MediaTable::HresOf(int key, int mode) const { return ModeColumn(key, mode, 7); }
int MediaTable::VresOf(int key, int mode) const { return ModeColumn(key, mode, 8); }

int MediaTable::KeyOfIdSid(int id, int sid) const {
    for (const Entry& entry : entries_)
        if (entry[kId] == id && entry[kSid] == sid) return entry[kKey];
    return 0;
}

int MediaTable::KeyOfMediaCode(int code) const {
    for (const Entry& entry : entries_)
        if (entry[kMediaCode] == code) return entry[kKey];
    return 0;
}

int MediaTable::SortKeys(std::uint16_t* keys, int count) const {
    // A bubble sort that swaps only on a strictly smaller order, so equal orders keep their
    // places; a count of 0 or 1 leaves the keys unchanged.
    for (int pass = count - 1; pass >= 1; --pass) {
        for (int i = 0; i < pass; ++i) {
            if (SortOrderOf(keys[i + 1]) < SortOrderOf(keys[i])) std::swap(keys[i], keys[i + 1]);
        }
    }
    return 1;
}

}  // namespace trelwick
