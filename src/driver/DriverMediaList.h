// The media types the printer's driver offers: pairs of a 16-bit media id and the
// driver's display name. One cache is shared by the whole process and keyed by printer
// name; it is rebuilt only when another printer is asked for, and freed when the last
// instance goes (the application keeps an empty instance for the program's lifetime).
#pragma once

#include <cstdint>
#include <string>

namespace trelwick {

class DriverSettingsLibrary;
struct PrinterSelection;

class DriverMediaList {
public:
    // Largest id buffer the driver may ask for (count x element size); a reply beyond it
    // is treated as a driver without media.
    static constexpr std::int32_t kMaxIdBytes = 1 << 20;

    // Without a library only the instance count changes.
    DriverMediaList(DriverSettingsLibrary* library, const std::string& printer, const std::string& port);
    // The selected printer.
    DriverMediaList(DriverSettingsLibrary* library, const PrinterSelection& selection);
    ~DriverMediaList();
    DriverMediaList(const DriverMediaList&) = delete;
    DriverMediaList& operator=(const DriverMediaList&) = delete;

    int Count() const;
    // 0 outside 0..Count()-1.
    std::uint16_t IdAt(int index) const;
    // Empty outside 0..Count()-1.
    std::string NameAt(int index) const;
    // The name of the first entry with that id, or empty.
    std::string NameOf(int mediaId) const;
    // 1 when all ids were copied; 0 when nothing is cached or the room is too small.
    int CopyIds(std::uint16_t* destination, int capacity) const;

private:
    static void Rebuild(DriverSettingsLibrary& library, const std::string& printer, const std::string& port);
};

}  // namespace trelwick
