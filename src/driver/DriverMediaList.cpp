#include "driver/DriverMediaList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/PrinterSelection.h"
#include "driver/DriverSettingsLibrary.h"
#include "lx9/QsSetRecords.h"

namespace trelwick {

namespace {

// The process-wide cache. Everything runs on the window thread, so nothing guards it.
struct MediaCache {
    std::string printer;
    std::vector<std::uint16_t> ids;
    std::vector<std::string> names;
    int instances = 0;
};

MediaCache& Cache() {
    static MediaCache cache;
    return cache;
}

}  // namespace

DriverMediaList::DriverMediaList(DriverSettingsLibrary* library, const std::string& printer,
                                 const std::string& port) {
    ++Cache().instances;
    if (library && printer != Cache().printer) Rebuild(*library, printer, port);
}

DriverMediaList::DriverMediaList(DriverSettingsLibrary* library, const PrinterSelection& selection)
    : DriverMediaList(library, selection.printer, selection.port) {}

DriverMediaList::~DriverMediaList() {
    MediaCache& cache = Cache();
    if (--cache.instances > 0) return;
    cache.instances = 0;
    // The printer name stays: the next list for the same printer finds an empty cache
    // and does not ask the driver again.
    cache.ids = {};
    cache.names = {};
}

// The name is taken before the driver is opened, so a driver that cannot be opened is
// not asked again until another printer is used.
void DriverMediaList::Rebuild(DriverSettingsLibrary& library, const std::string& printer,
                              const std::string& port) {
    MediaCache& cache = Cache();
    cache.printer = printer;
    cache.ids = {};
    cache.names = {};

    QsdmHandle handle = 0;
    if (library.Open(printer.c_str(), port.c_str(), 0, nullptr, &handle) != 0) return;

    QsMediaRangeRecord range{};
    // A failed read leaves no media, whatever the record holds.
    if (library.GetRange(handle, kQsItemMediaRange, &range) != 0) range = QsMediaRangeRecord{};
    const std::int32_t count = range.count;
    const std::int32_t elementSize = range.elementSize;
    const std::int32_t bytes = count * elementSize;
    // Ids are read as 16-bit values, so an element must hold one; a reply whose buffer
    // would be negative, empty or absurdly large is taken as no media at all.
    if (count > 0 && elementSize >= 2 && bytes > 0 && bytes <= kMaxIdBytes) {
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bytes), 0);
        range = QsMediaRangeRecord{};
        range.count = static_cast<std::int16_t>(count);
        range.elementSize = static_cast<std::int16_t>(elementSize);
        range.ids = buffer.data();
        if (library.GetRange(handle, kQsItemMediaRange, &range) != 0) {
            library.Close(handle);
            return;
        }

        cache.ids.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            cache.ids.push_back(QsGet16(buffer.data() + static_cast<std::size_t>(i * elementSize)));

        cache.names.reserve(cache.ids.size());
        for (std::uint16_t id : cache.ids) {
            char text[kQsMediaNameRoom] = {};
            QsMediaNameRecord record{1, kQsMediaNameRecordSize, kQsMediaNameRoom, kQsMediaNameKind, id, text};
            library.GetData(handle, kQsItemMediaName, &record);
            cache.names.emplace_back(text, static_cast<std::size_t>(std::find(text, text + sizeof text, '\0') - text));
        }
    }
    library.Close(handle);
}

int DriverMediaList::Count() const { return static_cast<int>(Cache().ids.size()); }

std::uint16_t DriverMediaList::IdAt(int index) const {
    const auto& ids = Cache().ids;
    if (index < 0 || static_cast<std::size_t>(index) >= ids.size()) return 0;
    return ids[static_cast<std::size_t>(index)];
}

std::string DriverMediaList::NameAt(int index) const {
    const auto& names = Cache().names;
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return {};
    return names[static_cast<std::size_t>(index)];
}

std::string DriverMediaList::NameOf(int mediaId) const {
    const MediaCache& cache = Cache();
    for (std::size_t i = 0; i < cache.ids.size() && i < cache.names.size(); ++i) {
        if (cache.ids[i] == mediaId) return cache.names[i];
    }
    return {};
}

int DriverMediaList::CopyIds(std::uint16_t* destination, int capacity) const {
    const auto& ids = Cache().ids;
    if (ids.empty() || !destination || capacity < 0 || static_cast<std::size_t>(capacity) < ids.size()) return 0;
    std::memcpy(destination, ids.data(), ids.size() * sizeof(std::uint16_t));
    return 1;
}

}  // namespace trelwick
