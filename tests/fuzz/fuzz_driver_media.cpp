// The driver's media-list records as the driver-settings library hands them back: the
// range record (count and element size), the ids and the names. The fake library
// answers what the fuzzer chooses: negative, zero or huge counts and element sizes,
// failed reads, names that fill their whole room with no terminating zero, duplicate ids.
//
// Whatever the answers: every handle opened is closed, a failed range read gives no
// media, the list never holds more than the driver counted, and its lookups agree.
// The last bytes also serve as the driver file's path, where the library is looked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "driver/DriverMediaList.h"
#include "driver/DriverSettingsLibrary.h"
#include "fakes/FakeDriverModule.h"
#include "lx9/QsSetRecords.h"

namespace {

using namespace trelwick;

std::int16_t PickWord(FuzzedDataProvider& in) {
    const std::int16_t words[] = {0, 1, 2, 3, 4, -1, -2, 32767, -32768};
    return in.ConsumeBool() ? in.PickValueInArray(words) : in.ConsumeIntegral<std::int16_t>();
}

std::int32_t PickResult(FuzzedDataProvider& in) {
    const std::int32_t results[] = {0, 0, -1, 6, 87, 13};
    return in.ConsumeBool() ? in.PickValueInArray(results) : in.ConsumeIntegral<std::int32_t>();
}

// The cache is process-wide; an open that fails leaves it empty under a name no input
// uses, so each input starts from the same state.
void ResetCache(DriverSettingsLibrary& library) {
    fakes::ResetDriverState();
    fakes::DriverState().openResult = 2;
    DriverMediaList reset(&library, "\x01reset", "");
    fakes::ResetDriverState();
}

void CheckList(const DriverMediaList& list) {
    const int count = list.Count();
    std::vector<std::uint16_t> ids(static_cast<std::size_t>(count) + 1, 0);
    if (count > 0 && list.CopyIds(ids.data(), count) != 1) std::abort();
    if (count > 0 && list.CopyIds(ids.data(), count - 1) != 0) std::abort();
    for (int i = 0; i < count; ++i) {
        if (list.IdAt(i) != ids[static_cast<std::size_t>(i)]) std::abort();
        if (list.NameAt(i).size() > kQsMediaNameRoom) std::abort();
    }
    if (list.IdAt(count) != 0 || !list.NameAt(count).empty() || list.IdAt(-1) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fakes::FakeModuleLoader* loader = new fakes::FakeModuleLoader();
    static fakes::FakeSpooler* spooler = new fakes::FakeSpooler();
    static DriverSettingsLibrary* library = [] {
        loader->modules["QSSET32.DLL"] = fakes::DriverModule();
        auto* l = new DriverSettingsLibrary(*loader, *spooler);
        l->Load("any");
        return l;
    }();

    FuzzedDataProvider in(data, size);
    std::vector<std::pair<std::uint16_t, std::string>> media;
    for (int n = in.ConsumeIntegralInRange(0, 12); n > 0; --n) {
        const std::uint16_t id = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint16_t>(100, 104) : in.ConsumeIntegral<std::uint16_t>();
        media.emplace_back(id, in.ConsumeRandomLengthString(300));
    }
    const bool replyOwnRange = in.ConsumeBool();
    const std::pair<std::int16_t, std::int16_t> range{PickWord(in), PickWord(in)};
    std::vector<std::int32_t> rangeResults;
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) rangeResults.push_back(PickResult(in));
    const bool namesFail = in.ConsumeIntegralInRange(0, 7) == 0;
    const std::int32_t nameResult = PickResult(in);
    const bool namesTerminated = in.ConsumeIntegralInRange(0, 3) != 0;
    const std::int32_t openResult = in.ConsumeIntegralInRange(0, 15) == 0 ? PickResult(in) : 0;
    const std::string printers = in.ConsumeRemainingBytesAsString();

    fuzz::InBothCodePages([&] {
        ResetCache(*library);
        fakes::FakeDriverState& state = fakes::DriverState();
        state.keepCalls = false;
        state.printers["A"].media = media;
        state.printers["B"].media = {{101, "Plain Paper"}};
        if (!replyOwnRange) state.rangeReply = range;
        state.rangeResults.assign(rangeResults.begin(), rangeResults.end());
        if (namesFail) state.getFailures[kQsItemMediaName] = nameResult;
        state.namesTerminated = namesTerminated;
        state.openResult = openResult;
        {
            DriverMediaList list(library, "A", "LX9USB:");
            CheckList(list);
            const std::int16_t counted = replyOwnRange ? static_cast<std::int16_t>(media.size()) : range.first;
            if (list.Count() > std::max<int>(counted, 0)) std::abort();
            const bool rangeFailed = (rangeResults.size() > 0 && rangeResults[0] != 0) ||
                                     (rangeResults.size() > 1 && rangeResults[1] != 0);
            if (rangeFailed && list.Count() != 0) std::abort();
        }
        // Then lists for the printers the rest names, with a kept instance now and then,
        // as pages come and go. The drivers count their own media now, so a count of
        // thousands is read once per input, not once per list.
        state.rangeReply.reset();
        std::vector<DriverMediaList*> kept;
        for (std::size_t i = 0; i < printers.size() && i < 6; ++i) {
            const std::string name(1, printers[i] & 1 ? 'A' : 'B');
            auto* list = new DriverMediaList(library, name, "LX9USB:");
            CheckList(*list);
            if (printers[i] & 2) kept.push_back(list);
            else delete list;
        }
        for (DriverMediaList* list : kept) delete list;
        if (state.closes != (openResult == 0 ? state.opens : 0)) std::abort();

        // The same bytes as the driver file's path the spooler reports: the library is
        // looked for in its folder, whatever the path holds.
        const std::string path = DriverSettingsLibrary::LibraryPath(printers);
        const std::size_t folder = path.size() - std::string_view("QSSET32.DLL").size();
        if (!path.ends_with("QSSET32.DLL") || (folder > 0 && (path[folder - 1] != '\\' || printers.compare(0, folder, path, 0, folder) != 0)))
            std::abort();
    });
    return 0;
}
