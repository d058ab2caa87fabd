// Writes and reads custom files with the program's own CustomFile on the real Windows
// private-profile functions, for the cross-checks in custom_file_interop.sh.
//
//   write_custom_file write PATH DRIVER INDEX NAME   one entry, its values made from INDEX
//   write_custom_file read PATH DRIVER               every entry, as section/key=value lines
//
// Exit code 0 when the operation answered 0.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "paper/CustomFile.h"
#include "win32/Win32Platform.h"

using namespace trelwick;

namespace {

// Every value is derived from index, so what a read returns can be checked against what was
// written; for index 3: Mode 4, Hres 1080, Density -15, Forward -5, Paperdraw -3, PaperCut 3,
// Platen 4, Roller 3, SID 103. Small indexes make Density, Forward and Paperdraw negative, so
// signed numbers are written too.
CustomFileEntry EntryFor(int index, const std::string& name) {
    CustomFileEntry entry;
    entry.name = name;
    entry.ID = index;
    entry.Mode = 1 + index % 4;
    entry.Hres = 360 * index;
    entry.Vres = 720;
    entry.Mw = index;
    entry.Density = -5 * index;
    entry.Forward = 10 * index - 35;
    entry.Drytime = index;
    entry.Paperthick = 1 + index;
    entry.Paperdraw = -(index % 5);
    entry.PaperCut = index % 4;
    entry.Platen = 1 + index % 4;
    entry.Roller = index % 4;
    entry.SID = 100 + index;
    // Odd indexes get the first ink string and even ones the second, so neighbouring entries
    // differ here as well.
    entry.InkMode = index % 2 ? "0B000301040205030B00030104020503" : "0B000301040205030100060407050A08";
    return entry;
}

// Prints the file as the program itself reads it, and stops with exit code 1 at the first call
// that answers non-zero, after printing which call that was.
int Read(win32::Win32Files& files, const std::string& path, const std::string& driver) {
    CustomFile file(files, driver);
    if (file.Open(path) != 0) {
        std::printf("open failed\n");
        return 1;
    }
    std::string model;
    file.ReadValue("Base", "Model", model);
    const int count = file.MediaCount();
    std::printf("Base/Model=%s\nBase/MediaCount=%d\n", model.c_str(), count);
    std::vector<std::string> names;
    // With a count of 0 or below no names are read and the loop below does not run; otherwise
    // names is indexed up to count - 1, so an answer of 0 from ReadNames is taken to mean count
    // names were filled.
    if (count > 0 && file.ReadNames(names, count) != 0) {
        std::printf("names failed\n");
        return 1;
    }
    for (int i = 1; i <= count; ++i) {
        CustomFileEntry entry;
        if (file.ReadEntry(i, entry) != 0) {
            std::printf("entry %d failed\n", i);
            return 1;
        }
        // The string is held in s so that section, its c_str pointer, stays valid through every
        // printf of this entry.
        const std::string s = CustomFile::SectionName(i);
        const char* section = s.c_str();
        std::printf("%s/CustomName=%s\n%s/ListName=%s\n", section, entry.name.c_str(), section,
                    names[static_cast<std::size_t>(i - 1)].c_str());
        // Printed in this fixed order, in the same section/key=value form that profile_read gives
        // for the Windows reading of the file.
        const std::pair<const char*, int> numbers[] = {
            {"ID", entry.ID},           {"Mode", entry.Mode},         {"Density", entry.Density},
            {"Forward", entry.Forward}, {"Drytime", entry.Drytime},   {"Paperthick", entry.Paperthick},
            {"Paperdraw", entry.Paperdraw}, {"PaperCut", entry.PaperCut}, {"Platen", entry.Platen},
            {"Roller", entry.Roller},   {"SID", entry.SID}};
        for (const auto& [key, value] : numbers) std::printf("%s/%s=%d\n", section, key, value);
        std::printf("%s/InkMode=%s\n", section, entry.InkMode.c_str());
    }
    return 0;
}

}  // namespace

// Only these two exact argument counts are accepted; any other call prints the usage and exits
// with 2.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    win32::Win32Files files;
    if (argc == 6 && args[1] == "write") {
        win32::Win32Clock clock;
        // atoi gives 0 for an INDEX that is not a number, so such input goes on to WriteEntry as
        // index 0 instead of stopping here.
        const int index = std::atoi(args[4].c_str());
        const int result = CustomFile::WriteEntry(files, clock, args[2], args[3], index, EntryFor(index, args[5]));
        std::printf("write %d: %d\n", index, result);
        return result == 0 ? 0 : 1;
    }
    if (argc == 4 && args[1] == "read") return Read(files, args[2], args[3]);
    std::fprintf(stderr, "usage: write_custom_file write PATH DRIVER INDEX NAME | read PATH DRIVER\n");
    return 2;
}
