// Custom files (".CPX"): custom paper settings kept on disk in private-profile form.
// Section "Base" holds "Version", "MakeTime", "Model" and "MediaCount"; sections
// "Media01", "Media02" ... hold one CustomFileEntry each.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trelwick {

class Clock;
class Files;

// One stored setting. The members carry the file's own key names.
struct CustomFileEntry {
    std::string name;              // "CustomName", stored as its first 16 bytes, without end blanks
    std::int32_t mediaKey = 0;     // not stored; derived from ID and SID after reading
    std::int32_t ID = 0;
    std::int32_t Mode = 0;         // print quality mode 1 to 4
    std::int32_t Hres = 0;         // written, never read back
    std::int32_t Vres = 0;         // written, never read back
    std::int32_t Mw = 0;           // written, never read back
    std::int32_t Density = 0;      // colour density, % (kColourDensityRange)
    std::int32_t Forward = 0;      // paper feed, 0.01 % (kPaperFeedRange)
    std::int32_t Drytime = 0;      // drying time, 0.1 s (kDryingTimeRange)
    std::int32_t Paperthick = 0;   // 1 to 16 (0.1 mm)
    std::int32_t Paperdraw = 0;    // 0, -1 to -4
    std::int32_t PaperCut = 0;     // 0 to 3
    std::int32_t Platen = 0;       // 1 to 4
    std::int32_t Roller = 0;       // 0 to 3
    std::int32_t SID = 0;
    std::string InkMode;           // the driver's ink mode code when saved
};

class CustomFile {
public:
    static constexpr std::size_t kNameBytes = 16;
    // Highest entry index read or written: four digits of "Media%02d". Counts come from
    // files anyone may edit; a list of settings longer than this is not a custom file.
    static constexpr int kMaxEntries = 9999;

    // driverName: the selected printer's driver, whose model a file must name.
    CustomFile(Files& files, std::string driverName) : files_(files), driverName_(std::move(driverName)) {}

    // 0 when the file's "Model" is ours; otherwise -1 and no file is kept. The file is
    // read once, at the first read after Open; the reads after it look in what was read
    // (a list of thousands of settings would otherwise read the file thousands of times).
    int Open(const std::string& path);
    const std::string& FileName() const { return fileName_; }

    // "MediaCount" as an integer; -1 when it cannot be read.
    int MediaCount();
    // The names of "Media01" to the count's section, each at most 16 bytes. 0 or -1.
    int ReadNames(std::vector<std::string>& names, int count);
    // Entry of "Media%02d" (index 1..MediaCount). 0 or -1; a failure part-way leaves
    // the fields read so far changed.
    int ReadEntry(int index, CustomFileEntry& entry);
    // The rest of the key's line in the section, untrimmed. 0 or -1.
    int ReadValue(const std::string& section, const std::string& key, std::string& value);

    // Writes the entry as section "Media%02d" of the index and updates "Base". 0 or -1.
    static int WriteEntry(Files& files, Clock& clock, const std::string& path, const std::string& driverName,
                          int index, const CustomFileEntry& entry);

    // The driver name without a leading "ZELKA " (only when something follows it).
    static std::string ModelName(const std::string& driverName);
    static std::string SectionName(int index);
    // The C library's reading of a decimal integer: leading white space, optional sign,
    // digits; no digits give 0; values beyond 32 bits are clamped.
    static std::int32_t ToInt(const std::string& text);
    // The first 16 bytes, without a lead byte cut off from its trail byte.
    static std::string CutName(const std::string& name);
    // A name as a file keeps it: without blanks at either end (the private-profile
    // functions drop them), cut to 16 bytes. Names are compared in this form.
    static std::string StoredName(const std::string& name);

private:
    int ReadInt(const std::string& section, const std::string& key, std::int32_t& value);

    // Sections by name, each with its keys; the first line of a key in its section wins.
    using Sections = std::map<std::string, std::map<std::string, std::string>>;
    bool Load();

    Files& files_;
    std::string driverName_;
    std::string fileName_;
    std::optional<Sections> sections_;  // the file as read; nothing when it could not be read
    bool loaded_ = false;
};

}  // namespace trelwick
