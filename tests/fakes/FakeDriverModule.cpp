/*
 * Plays the driver-settings library in memory. Each entry is a free function over the file-scope
 * g_state and a table of open handles, and DriverModule hands out their addresses under the QSDM_
 * names. Open checks the printer name against g_state.printers and gives out a handle mapped to
 * that name. GetRange, GetData, SetData and GetDevMode find the printer through that table, so a
 * handle never opened or already closed fails. Open, GetRange, GetData, SetData, GetDevMode and
 * Close record the call before any check, so a failing call is still counted. Tests set replies
 * and failures through DriverState() and call ResetDriverState between cases, because the state
 * lives for the whole process.
 */
#include "fakes/FakeDriverModule.h"

#include <cstring>
#include <tuple>
#include <utility>

#include "lx9/QsSet.h"
#include "lx9/QsSetRecords.h"

namespace trelwick::fakes {

namespace {

FakeDriverState g_state;
// Keeps the printer's name, not a pointer into printers, so every call looks the printer up again
// by name.
std::map<QsdmHandle, std::string> g_handles;
// Handles count up from 0x40 and are never reused: neither Close nor ResetDriverState resets this
// counter.
QsdmHandle g_nextHandle = 0x40;

// The results the fake gives for an unknown handle, an item it does not serve, and a missing or
// malformed record.
constexpr std::int32_t kBadHandle = 6;
constexpr std::int32_t kBadItem = 87;
constexpr std::int32_t kBadRecord = 13;

FakeDriverPrinter* PrinterOf(QsdmHandle handle) {
    auto found = g_handles.find(handle);
    if (found == g_handles.end()) return nullptr;
    return &g_state.printers[found->second];
}

// With keepCalls false the call is dropped, so Count and LastSet see nothing.
void Record(FakeDriverCall call) {
    if (g_state.keepCalls) g_state.calls.push_back(std::move(call));
}

// A sized record starts with the 32-bit word 1 and then its own total size; the payload follows at
// offset 8.
bool HasHeader(const std::uint8_t* record, std::uint32_t size) {
    return QsGet32(record) == 1 && QsGet32(record + 4) == size;
}

// The open count, the mode and the first two dev-mode bytes (mode 2 only) are kept before any
// failure. A nonzero openResult wins over the name check, an unknown or null name gives 2, and
// *handle is written only on success.
std::int32_t Open(const char* printer, const char*, std::int32_t mode, const void* devMode, QsdmHandle* handle) {
    Record({"Open", 0, {}, 0});
    ++g_state.opens;
    g_state.lastOpenMode = mode;
    g_state.lastOpenRecord.clear();
    if (mode == 2 && devMode) {
        const auto* bytes = static_cast<const unsigned char*>(devMode);
        g_state.lastOpenRecord.assign(bytes, bytes + 2);
    }
    if (g_state.openResult != 0) return g_state.openResult;
    if (!printer || !g_state.printers.count(printer)) return 2;
    *handle = g_nextHandle++;
    g_handles[*handle] = printer;
    return 0;
}

// Fixed answers that are not recorded.
std::int32_t GetDriverInfo(QsdmHandle, void*, std::uint32_t*) { return 1; }
std::int32_t GetCommandLevel(QsdmHandle) { return 1; }

std::int32_t GetRange(QsdmHandle handle, std::int32_t item, void* record) {
    Record({"GetRange", item, {}, 0});
    FakeDriverPrinter* printer = PrinterOf(handle);
    if (!printer) return kBadHandle;
    // Only the media-range item is served.
    if (item != kQsItemMediaRange || !record) return kBadItem;
    // Each call takes one queued result; a queued 0 lets the call go on normally.
    if (!g_state.rangeResults.empty()) {
        const std::int32_t result = g_state.rangeResults.front();
        g_state.rangeResults.pop_front();
        if (result != 0) return result;
    }
    auto* range = static_cast<QsMediaRangeRecord*>(record);
    std::int16_t count = static_cast<std::int16_t>(printer->media.size());
    std::int16_t elementSize = 2;
    // The override changes both the count reported and how many ids are written.
    if (g_state.rangeReply) std::tie(count, elementSize) = *g_state.rangeReply;
    if (range->ids) {
        // Fill only what the caller said its buffer holds.
        const int room = range->count * range->elementSize;
        auto* bytes = static_cast<std::uint8_t*>(range->ids);
        // With room 3×2 = 6 bytes and five media, ids 0, 1 and 2 are written. Ids past the
        // printer's own media (count raised by rangeReply) read 900+i.
        for (int i = 0; i < count && (i + 1) * elementSize <= room; ++i) {
            const std::uint16_t id = i < static_cast<int>(printer->media.size())
                                         ? printer->media[static_cast<std::size_t>(i)].first
                                         : static_cast<std::uint16_t>(900 + i);
            QsPut16(bytes + i * elementSize, id);
        }
    }
    // The full count is returned even when fewer ids fit, and a null ids pointer only asks for it,
    // so a caller can size its buffer and ask again.
    range->count = count;
    range->elementSize = elementSize;
    return 0;
}

std::int32_t GetData(QsdmHandle handle, std::int32_t item, void* record) {
    Record({"GetData", item, {}, 0});
    FakeDriverPrinter* printer = PrinterOf(handle);
    if (!printer) return kBadHandle;
    // A configured failure comes after the handle check but before the null-record check.
    if (auto failure = g_state.getFailures.find(item); failure != g_state.getFailures.end()) return failure->second;
    if (!record) return kBadRecord;
    auto* bytes = static_cast<std::uint8_t*>(record);
    switch (item) {
    case kQsItemPaperSize:
        for (int i = 0; i < 4; ++i) QsPut16(bytes + 2 * i, static_cast<std::uint16_t>(printer->paperWords[static_cast<std::size_t>(i)]));
        return 0;
    case kQsItemQualityMode:
        QsPut32(bytes, static_cast<std::uint32_t>(printer->qualityWord));
        return 0;
    case kQsItemMedia:
        for (int i = 0; i < 4; ++i) QsPut16(bytes + 2 * i, static_cast<std::uint16_t>(printer->mediaWords[static_cast<std::size_t>(i)]));
        return 0;
    case kQsItemFlags204:
    case kQsItemFlags205:
        if (!HasHeader(bytes, kQsFlagsRecord)) return kBadRecord;
        QsPut32(bytes + 8, item == kQsItemFlags204 ? printer->flags204 : printer->flags205);
        return 0;
    case kQsItemMediaName: {
        auto* name = static_cast<QsMediaNameRecord*>(record);
        // Every field the caller sets must match the expected sizes and kind exactly, or the
        // record is refused.
        if (name->one != 1 || name->size != kQsMediaNameRecordSize || name->bufferSize != kQsMediaNameRoom ||
            name->kind != kQsMediaNameKind || !name->text)
            return kBadRecord;
        for (const auto& [id, text] : printer->media) {
            if (id != name->mediaId) continue;
            // Unterminated mode repeats the name through the whole room: "Gloss" in 8 bytes
            // becomes "GlossGlo" with no zero, and an empty name gives all 'x'.
            if (!g_state.namesTerminated) {
                for (std::size_t i = 0; i < kQsMediaNameRoom; ++i) name->text[i] = text.empty() ? 'x' : text[i % text.size()];
                return 0;
            }
            // Terminated mode cuts the name to room minus one and always ends it with a zero.
            std::strncpy(name->text, text.c_str(), kQsMediaNameRoom - 1);
            name->text[kQsMediaNameRoom - 1] = '\0';
            return 0;
        }
        // The requested media id is not one of the printer's media.
        return kBadItem;
    }
    case kQsItemInkMode:
        // The record's first word must be 1; only the ink word at its offset is written.
        if (QsGet32(bytes) != 1) return kBadRecord;
        QsPut32(bytes + kQsInkModeWordOffset, printer->inkWord);
        return 0;
    case kQsItemPaperSettings:
        if (!HasHeader(bytes, kQsPaperSettingsRecord)) return kBadRecord;
        std::memcpy(bytes + 8, printer->paperSettings.data(), printer->paperSettings.size());
        return 0;
    default:
        return kBadItem;
    }
}

// The call and its bytes are recorded before the handle and failure checks, so LastSet shows what
// even a refused SetData was given.
std::int32_t SetData(QsdmHandle handle, std::int32_t item, void* data) {
    FakeDriverCall call{"SetData", item, {}, 0};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t size = 0;
    switch (item) {
    case kQsItemSampleStart:
    // These items pass the value itself in the pointer argument, which is kept as an integer.
    case kQsItemQualityMode: call.plain = reinterpret_cast<std::intptr_t>(data); break;
    case kQsItemPaperSize:
    // Four 16-bit words.
    case kQsItemMedia: size = 8; break;
    case kQsItemFlags204:
    case kQsItemFlags205: size = kQsFlagsRecord; break;
    case kQsItemMediaSelect: size = kQsMediaSelectRecord; break;
    case kQsItemPaperSettings: size = kQsPaperSettingsRecord; break;
    default: break;
    }
    // Bytes are copied only when the item's size is known and data is not null.
    if (size && bytes) call.record.assign(bytes, bytes + size);
    Record(call);

    FakeDriverPrinter* printer = PrinterOf(handle);
    if (!printer) return kBadHandle;
    if (auto failure = g_state.setFailures.find(item); failure != g_state.setFailures.end()) return failure->second;
    // A sized item with no record is refused.
    if (size && !bytes) return kBadRecord;
    switch (item) {
    case kQsItemSampleStart: printer->sampleStart = static_cast<std::int32_t>(call.plain); return 0;
    case kQsItemQualityMode: printer->qualityWord = static_cast<std::int32_t>(call.plain); return 0;
    case kQsItemPaperSize:
        for (int i = 0; i < 4; ++i) printer->paperWords[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(QsGet16(bytes + 2 * i));
        return 0;
    case kQsItemMedia:
        for (int i = 0; i < 4; ++i) printer->mediaWords[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(QsGet16(bytes + 2 * i));
        return 0;
    case kQsItemFlags204:
    case kQsItemFlags205:
        if (!HasHeader(bytes, kQsFlagsRecord)) return kBadRecord;
        (item == kQsItemFlags204 ? printer->flags204 : printer->flags205) = QsGet32(bytes + 8);
        return 0;
    case kQsItemMediaSelect:
        if (!HasHeader(bytes, kQsMediaSelectRecord)) return kBadRecord;
        // The 32-bit value at offset 12 becomes the third media word, so a later GetData of the
        // media item reads it back.
        printer->mediaWords[2] = static_cast<std::int16_t>(QsGet32(bytes + 12));
        return 0;
    case kQsItemPaperSettings:
        if (!HasHeader(bytes, kQsPaperSettingsRecord)) return kBadRecord;
        std::memcpy(printer->paperSettings.data(), bytes + 8, printer->paperSettings.size());
        return 0;
    default:
        return kBadItem;
    }
}

// Device-context entries: CreateDc always gives 0, the other two give 1, and none is recorded.
std::uintptr_t CreateDc(QsdmHandle) { return 0; }
std::int32_t ResetDc(QsdmHandle, std::uintptr_t) { return 1; }
std::int32_t DeleteDc(QsdmHandle, std::uintptr_t) { return 1; }

// Gives 0 for an unknown handle. A null buffer asks for the size (2 by default). refuseDevMode
// lets that size query through but fails the fill with 0; otherwise the bytes are copied and 1 is
// returned.
std::int32_t GetDevMode(QsdmHandle handle, void* buffer) {
    Record({"GetDevMode", 0, {}, 0});
    if (!PrinterOf(handle)) return 0;
    if (!buffer) return static_cast<std::int32_t>(g_state.devMode.size());
    if (g_state.refuseDevMode) return 0;
    std::memcpy(buffer, g_state.devMode.data(), g_state.devMode.size());
    return 1;
}

std::int32_t Close(QsdmHandle handle) {
    Record({"Close", 0, {}, 0});
    // Closing an unknown or already closed handle gives 6 and is not counted in closes.
    if (!g_handles.erase(handle)) return kBadHandle;
    ++g_state.closes;
    return 0;
}

}  // namespace

// A negative item matches every item: Count("GetData") counts all reads, Count("GetData", 40) only
// item 40.
int FakeDriverState::Count(const std::string& entry, std::int32_t item) const {
    int count = 0;
    for (const FakeDriverCall& call : calls)
        if (call.entry == entry && (item < 0 || call.item == item)) ++count;
    return count;
}

// Searches from the newest call. The pointer points into calls, so appending more calls or
// resetting makes it invalid.
const FakeDriverCall* FakeDriverState::LastSet(std::int32_t item) const {
    for (auto call = calls.rbegin(); call != calls.rend(); ++call)
        if (call->entry == "SetData" && call->item == item) return &*call;
    return nullptr;
}

FakeDriverState& DriverState() { return g_state; }

// Clears printers, failures, calls and counters, and forgets open handles; the handle counter
// keeps going.
void ResetDriverState() {
    g_state = FakeDriverState{};
    g_handles.clear();
}

// Casting each function to its QSDM_ pointer type first makes the compiler check its signature
// before the address is made untyped.
FakeModuleLoader::Module DriverModule() {
    // QsdmHandle-typed functions are stored as untyped entry addresses, as a real
    // module's exports are.
    return {
        {"QSDM_Open", reinterpret_cast<void*>(static_cast<QSDM_OpenFn>(&Open))},
        {"QSDM_GetDriverInfo", reinterpret_cast<void*>(static_cast<QSDM_GetDriverInfoFn>(&GetDriverInfo))},
        {"QSDM_GetCommandLevel", reinterpret_cast<void*>(static_cast<QSDM_GetCommandLevelFn>(&GetCommandLevel))},
        {"QSDM_GetRange", reinterpret_cast<void*>(static_cast<QSDM_GetRangeFn>(&GetRange))},
        {"QSDM_GetData", reinterpret_cast<void*>(static_cast<QSDM_GetDataFn>(&GetData))},
        {"QSDM_SetData", reinterpret_cast<void*>(static_cast<QSDM_SetDataFn>(&SetData))},
        {"QSDM_CreateDC", reinterpret_cast<void*>(static_cast<QSDM_CreateDCFn>(&CreateDc))},
        {"QSDM_ResetDC", reinterpret_cast<void*>(static_cast<QSDM_ResetDCFn>(&ResetDc))},
        {"QSDM_DeleteDC", reinterpret_cast<void*>(static_cast<QSDM_DeleteDCFn>(&DeleteDc))},
        {"QSDM_GetDevMode", reinterpret_cast<void*>(static_cast<QSDM_GetDevModeFn>(&GetDevMode))},
        {"QSDM_Close", reinterpret_cast<void*>(static_cast<QSDM_CloseFn>(&Close))},
    };
}

}  // namespace trelwick::fakes
