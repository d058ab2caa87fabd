// Settings files as found on disk: key lookups with redirections, sections, the media
// table's lines and its lookups.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "base/LineIniReader.h"
#include "paper/MediaTable.h"

// The same input bytes feed the memory files used by the reader and the media table, and
// ParseEntry below takes them directly as a single entry line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trelwick;
    fuzz::MemoryFiles files(std::string(reinterpret_cast<const char*>(data), size));
    fuzz::InBothCodePages([&] {
        {
            LineIniReader reader(files);
            std::string value;
            // Each lookup opens the file afresh, and a failed Open skips only that lookup.
            if (reader.Open("C:\\a.ini")) reader.FindKey("Ope", value);
            if (reader.Open("C:\\a.ini")) reader.FindKeyInSection("Media01", "ID", value);
        }
        MediaTable table;
        table.Load(files, "C:\\Program\\Settings");
        if (table.IsValid()) {
            // Ordinary ids are mixed with 0 and 65535, the ends of a 16-bit key, and SortKeys gets
            // the array with its count of 8 before each key is looked up.
            std::uint16_t keys[8] = {0, 1, 101, 102, 103, 150, 7, 65535};
            table.SortKeys(keys, 8);
            for (std::uint16_t key : keys) {
                // The results are thrown away; the run only has to finish every lookup without a
                // fault.
                table.MediaCodeOf(key, 1);
                table.DefaultThicknessOf(key, 0);
                table.MwOf(key, 4);
                table.HasClass2Restriction(key);
            }
        }
        // ParseEntry runs whether or not the table loaded, on a zeroed entry.
        MediaTable::Entry entry{};
        MediaTable::ParseEntry(std::string(reinterpret_cast<const char*>(data), size), entry);
    });
    return 0;
}
