// QSSET32.DLL: the driver-settings library of the Calder LX9 printers. It answers the
// driver items the program addresses by number (see QsSetRecords.h), keeps them per
// printer (DriverStore), and hands out the printer's document properties from the
// spooler. Unknown items, bad records and bad handles answer a nonzero error.
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "DriverStore.h"
#include "lx9/QsSet.h"
#include "lx9/QsSetRecords.h"

using namespace trelwick;

namespace {

// Results.
constexpr std::int32_t kOk = 0;
// The error results are Win32 error codes and success is 0, so any nonzero answer from an export
// that returns these codes is a failure the caller can look up like any other Win32 error.
constexpr std::int32_t kBadHandle = ERROR_INVALID_HANDLE;
constexpr std::int32_t kBadParameter = ERROR_INVALID_PARAMETER;
constexpr std::int32_t kUnknownItem = ERROR_NOT_SUPPORTED;
constexpr std::int32_t kNoSuchPrinter = ERROR_INVALID_PRINTER_NAME;
constexpr std::int32_t kStoreFailed = ERROR_WRITE_FAULT;

// Stored value names and their defaults.
constexpr const char* kQualityValue = "QualityMode";
// Each item is stored under its own value name in the printer's key, so writing one item never
// rewrites another.
constexpr const char* kMediaValue = "Media";
constexpr const char* kPaperSizeValue = "PaperSize";
constexpr const char* kFlags204Value = "Flags204";
constexpr const char* kFlags205Value = "Flags205";
constexpr const char* kPaperSettingsValue = "PaperSettings";
constexpr const char* kSampleStartValue = "SampleStart";
constexpr const char* kInkModeValue = "InkMode";
// These defaults are answered while an item has never been stored; 256 is one of the modes
// IsQualityMode accepts, so the default would pass the same check that SetItem applies.
constexpr std::uint32_t kDefaultQuality = 256;
constexpr std::uint16_t kDefaultMedia = 101;
constexpr std::uint32_t kDefaultFlags204 = 0x2;
constexpr std::uint32_t kDefaultFlags205 = 0x1;
constexpr std::uint32_t kDefaultInkMode = 0x0504030B;
// The paper-settings record opens with an 8-byte header (a 1 and the record size, checked by
// HasHeader), so only the payload after it is stored: the record size minus 8 bytes.
constexpr std::uint32_t kPaperSettingsBytes = kQsPaperSettingsRecord - 8;
// Bytes 8..19 of item 219: density, feed, drying time, thickness 0.2 mm, paper draw
// 100, cut, -, platen gap 2, roller.
constexpr std::uint8_t kDefaultPaperSettings[kPaperSettingsBytes] = {0, 0, 0, 2, 100, 0, 0, 2, 0, 0, 0, 0};

// Per-handle state taken at QSDM_Open; devMode holds the caller's public DEVMODE fields plus the
// driver-private bytes after them, so later spooler calls receive the whole block.
struct Context {
    std::string printer;
    std::string port;
    std::vector<std::uint8_t> devMode;  // given at opening, or empty
};

// g_lock guards both the handle map and g_nextHandle; the map is a function-local static, so it is
// built on first use. The counter only counts up from 0x5100, so the next opens do not hand out a
// closed handle's number again.
SRWLOCK g_lock = SRWLOCK_INIT;
std::map<QsdmHandle, Context>& Contexts() {
    static std::map<QsdmHandle, Context> contexts;
    return contexts;
}
QsdmHandle g_nextHandle = 0x5100;

// Holds g_lock exclusively for one scope; SRW locks are not recursive, so code holding it must not
// call FindContext or take another Locked.
class Locked {
public:
    Locked() { AcquireSRWLockExclusive(&g_lock); }
    ~Locked() { ReleaseSRWLockExclusive(&g_lock); }
};

// A copy of the handle's context, so no lock is held while the registry or the spooler
// is asked.
bool FindContext(QsdmHandle handle, Context& context) {
    Locked lock;
    auto found = Contexts().find(handle);
    if (found == Contexts().end()) return false;
    context = found->second;
    return true;
}

// A record is valid for an item when it starts with a 32-bit 1 followed by that item's record
// size; for example, a flags record must begin with 1 and kQsFlagsRecord.
bool HasHeader(const std::uint8_t* record, std::uint32_t size) {
    return QsGet32(record) == 1 && QsGet32(record + 4) == size;
}

// These five values are the only quality modes SetItem stores; any other value is refused before
// the registry is written.
bool IsQualityMode(std::uint32_t value) {
    return value == 4 || value == 7 || value == 256 || value == 258 || value == 264;
}

// Scoped spooler handle: null when OpenPrinterA fails, and closed in the destructor, so every
// early return releases it.
class OpenedPrinter {
public:
    explicit OpenedPrinter(const std::string& name) {
        if (!OpenPrinterA(const_cast<char*>(name.c_str()), &handle_, nullptr)) handle_ = nullptr;
    }
    ~OpenedPrinter() {
        if (handle_) ClosePrinter(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

// The printer's paper as the spooler's document properties give it, in 0.1 mm.
void DefaultPaperSize(const Context& context, std::int16_t words[4]) {
    // The result starts as A4 (210 x 297 mm in 0.1 mm). The DEVMODE given at opening is preferred,
    // and the spooler is asked only when none was given. An explicit width and length win;
    // otherwise Letter becomes 2159 x 2794, and any other size code keeps the A4 numbers but puts
    // its own code in word 2. For example, a DEVMODE with only DM_PAPERSIZE set to DMPAPER_LETTER
    // gives {2159, 2794, 1, 0}.
    words[0] = 2100;  // A4 unless the document properties say otherwise
    words[1] = 2970;
    words[2] = DMPAPER_A4;
    words[3] = 0;
    std::vector<std::uint8_t> buffer = context.devMode;
    if (buffer.empty()) {
        OpenedPrinter printer(context.printer);
        if (!printer.get()) return;
        char* name = const_cast<char*>(context.printer.c_str());
        // Called with no buffers and mode 0, DocumentPropertiesA returns the size it needs; a
        // result below sizeof(DEVMODEA), including a negative error, leaves the A4 defaults.
        const LONG size = DocumentPropertiesA(nullptr, printer.get(), name, nullptr, nullptr, 0);
        if (size < static_cast<LONG>(sizeof(DEVMODEA))) return;
        buffer.resize(static_cast<std::size_t>(size));
        if (DocumentPropertiesA(nullptr, printer.get(), name, reinterpret_cast<DEVMODEA*>(buffer.data()), nullptr,
                                DM_OUT_BUFFER) != IDOK)
            return;
    }
    // The DEVMODE given at opening may be shorter than this SDK's DEVMODEA, in which case the
    // defaults stand; the fields are copied into a local so they are read aligned.
    if (buffer.size() < sizeof(DEVMODEA)) return;
    DEVMODEA mode;
    std::memcpy(&mode, buffer.data(), sizeof mode);
    if ((mode.dmFields & DM_PAPERWIDTH) && (mode.dmFields & DM_PAPERLENGTH) && mode.dmPaperWidth > 0 &&
        mode.dmPaperLength > 0) {
        words[0] = mode.dmPaperWidth;
        words[1] = mode.dmPaperLength;
    } else if ((mode.dmFields & DM_PAPERSIZE) && mode.dmPaperSize == DMPAPER_LETTER) {
        words[0] = 2159;
        words[1] = 2794;
    }
    if (mode.dmFields & DM_PAPERSIZE) words[2] = mode.dmPaperSize;
}

// Overwrites words only when ReadBytes succeeds; otherwise the caller's values stay, which is how
// GetItem layers stored values over spooler values. Each word is read as unsigned 16 bits and cast
// back, so a negative number written by WriteWords returns unchanged.
void ReadWords(const qsset::PrinterStore& store, const char* name, std::int16_t words[4]) {
    std::uint8_t bytes[8];
    if (!store.ReadBytes(name, bytes, sizeof bytes)) return;
    for (int i = 0; i < 4; ++i) words[i] = static_cast<std::int16_t>(QsGet16(bytes + 2 * i));
}

bool WriteWords(qsset::PrinterStore& store, const char* name, const std::int16_t words[4]) {
    std::uint8_t bytes[8];
    for (int i = 0; i < 4; ++i) QsPut16(bytes + 2 * i, static_cast<std::uint16_t>(words[i]));
    return store.WriteBytes(name, bytes, sizeof bytes);
}

// Until a media record is stored the answer is {1, 1, kDefaultMedia, 2}; word 2 is the media id
// that SetItem checks with FindMedia.
void CurrentMedia(const qsset::PrinterStore& store, std::int16_t words[4]) {
    words[0] = 1;
    words[1] = 1;
    words[2] = static_cast<std::int16_t>(kDefaultMedia);
    words[3] = 2;
    ReadWords(store, kMediaValue, words);
}

// Fills the caller's record in place. Paper size is built in three layers (A4, then the spooler's
// document properties, then the stored value); the other items answer the stored value or its
// default. An item not listed answers kUnknownItem.
std::int32_t GetItem(const Context& context, std::int32_t item, std::uint8_t* record) {
    qsset::PrinterStore store(context.printer);
    switch (item) {
    case kQsItemPaperSize: {
        std::int16_t words[4];
        DefaultPaperSize(context, words);
        ReadWords(store, kPaperSizeValue, words);
        for (int i = 0; i < 4; ++i) QsPut16(record + 2 * i, static_cast<std::uint16_t>(words[i]));
        return kOk;
    }
    case kQsItemQualityMode:
        QsPut32(record, store.ReadDword(kQualityValue, kDefaultQuality));
        return kOk;
    case kQsItemMedia: {
        std::int16_t words[4];
        CurrentMedia(store, words);
        for (int i = 0; i < 4; ++i) QsPut16(record + 2 * i, static_cast<std::uint16_t>(words[i]));
        return kOk;
    }
    case kQsItemFlags204:
    case kQsItemFlags205:
        // The caller must fill the flags header first; the value is written at byte 8, after the
        // header.
        if (!HasHeader(record, kQsFlagsRecord)) return kBadParameter;
        QsPut32(record + 8, item == kQsItemFlags204 ? store.ReadDword(kFlags204Value, kDefaultFlags204)
                                                    : store.ReadDword(kFlags205Value, kDefaultFlags205));
        return kOk;
    case kQsItemMediaName: {
        auto* name = reinterpret_cast<QsMediaNameRecord*>(record);
        // Every header field of the name record is checked before anything is written. The copy
        // length is capped at the smaller of the caller's bufferSize and kQsMediaNameRoom, and
        // lstrcpynA copies at most that many minus one characters and then ends the text.
        if (name->one != 1 || name->size != kQsMediaNameRecordSize || name->kind != kQsMediaNameKind ||
            name->bufferSize == 0 || !name->text)
            return kBadParameter;
        const qsset::MediaType* media = qsset::FindMedia(name->mediaId);
        if (!media) {
            // An unknown id empties the text, so the caller shows no leftover name, and answers
            // kBadParameter.
            name->text[0] = '\0';
            return kBadParameter;
        }
        lstrcpynA(name->text, media->name, static_cast<int>(name->bufferSize < kQsMediaNameRoom ? name->bufferSize
                                                                                                : kQsMediaNameRoom));
        return kOk;
    }
    case kQsItemInkMode:
        // Only the leading 1 is checked; the routine writes the record size at byte 4 itself and
        // puts the value at kQsInkModeWordOffset.
        if (QsGet32(record) != 1) return kBadParameter;
        QsPut32(record + 4, kQsInkModeRecord);
        QsPut32(record + kQsInkModeWordOffset, store.ReadDword(kInkModeValue, kDefaultInkMode));
        return kOk;
    case kQsItemPaperSettings: {
        if (!HasHeader(record, kQsPaperSettingsRecord)) return kBadParameter;
        // The defaults are copied first and the result of ReadBytes is not checked, so the stored
        // bytes are read on top of the defaults.
        std::uint8_t bytes[kPaperSettingsBytes];
        std::memcpy(bytes, kDefaultPaperSettings, sizeof bytes);
        store.ReadBytes(kPaperSettingsValue, bytes, sizeof bytes);
        std::memcpy(record + 8, bytes, sizeof bytes);
        return kOk;
    }
    default:
        return kUnknownItem;
    }
}

// Depending on the item, data is either a plain 32-bit value (SampleStart, QualityMode) or a
// pointer to a record. Plain items are handled before the null check because 0 is a valid plain
// value: SetData(h, kQsItemQualityMode, (void*)258) stores 258, and (void*)5 answers
// kBadParameter.
std::int32_t SetItem(const Context& context, std::int32_t item, void* data) {
    qsset::PrinterStore store(context.printer);
    // Unlike GetItem, setting requires the key to be open; a failed open answers kStoreFailed
    // before the item is examined, even when the item is unknown.
    if (!store.IsOpen()) return kStoreFailed;
    // Only the low 32 bits of the pointer's value are kept for the plain items.
    const auto plain = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data));
    const auto* record = static_cast<const std::uint8_t*>(data);
    switch (item) {
    case kQsItemSampleStart:
        return store.WriteDword(kSampleStartValue, plain) ? kOk : kStoreFailed;
    case kQsItemQualityMode:
        if (!IsQualityMode(plain)) return kBadParameter;
        return store.WriteDword(kQualityValue, plain) ? kOk : kStoreFailed;
    default:
        break;
    }
    if (!record) return kBadParameter;
    switch (item) {
    case kQsItemPaperSize: {
        std::int16_t words[4];
        for (int i = 0; i < 4; ++i) words[i] = static_cast<std::int16_t>(QsGet16(record + 2 * i));
        // Width and height must both be positive; words 2 and 3 are stored as given.
        if (words[0] <= 0 || words[1] <= 0) return kBadParameter;
        return WriteWords(store, kPaperSizeValue, words) ? kOk : kStoreFailed;
    }
    case kQsItemMedia: {
        std::int16_t words[4];
        for (int i = 0; i < 4; ++i) words[i] = static_cast<std::int16_t>(QsGet16(record + 2 * i));
        // Only the media id in word 2 is checked against the media list; the other words are
        // stored as given.
        if (!qsset::FindMedia(static_cast<std::uint16_t>(words[2]))) return kBadParameter;
        return WriteWords(store, kMediaValue, words) ? kOk : kStoreFailed;
    }
    case kQsItemMediaSelect: {
        // Media selection changes only the id. It reads the current media words (or their
        // defaults), replaces word 2 with the 32-bit id at byte 12 cut to 16 bits, and writes all
        // four words back; for example, {1, 1, 101, 2} with a known id N becomes {1, 1, N, 2}.
        if (!HasHeader(record, kQsMediaSelectRecord) || !qsset::FindMedia(QsGet32(record + 12))) return kBadParameter;
        std::int16_t words[4];
        CurrentMedia(store, words);
        words[2] = static_cast<std::int16_t>(QsGet32(record + 12));
        return WriteWords(store, kMediaValue, words) ? kOk : kStoreFailed;
    }
    case kQsItemFlags204:
    case kQsItemFlags205:
        if (!HasHeader(record, kQsFlagsRecord)) return kBadParameter;
        return store.WriteDword(item == kQsItemFlags204 ? kFlags204Value : kFlags205Value, QsGet32(record + 8))
                   ? kOk
                   : kStoreFailed;
    case kQsItemPaperSettings:
        if (!HasHeader(record, kQsPaperSettingsRecord)) return kBadParameter;
        // The payload after the header is stored byte for byte, with no check on its fields.
        return store.WriteBytes(kPaperSettingsValue, record + 8, kPaperSettingsBytes) ? kOk : kStoreFailed;
    default:
        return kUnknownItem;
    }
}

}  // namespace

extern "C" {

// The handle is zeroed first, so every failure leaves 0. Mode 0 uses the spooler's document
// properties and mode 2 copies the caller's DEVMODE. The printer is opened only to prove that it
// exists and is closed again at the inner brace; only the insert into the map runs under the lock.
std::int32_t QSDM_Open(const char* printer, const char* port, std::int32_t mode, const void* devMode,
                       QsdmHandle* handle) {
    if (!handle) return kBadParameter;
    *handle = 0;
    if (!printer || !*printer || (mode != 0 && mode != 2) || (mode == 2 && !devMode)) return kBadParameter;
    {
        OpenedPrinter opened(printer);
        if (!opened.get()) return kNoSuchPrinter;
    }
    Context context{printer, port ? port : "", {}};
    if (mode == 2) {
        DEVMODEA head;
        std::memcpy(&head, devMode, offsetof(DEVMODEA, dmFields));
        // The copy length is dmSize plus dmDriverExtra, covering the public fields and the
        // driver's private bytes after them.
        const std::size_t size = static_cast<std::size_t>(head.dmSize) + head.dmDriverExtra;
        if (head.dmSize < offsetof(DEVMODEA, dmFields) + sizeof(DWORD)) return kBadParameter;
        const auto* bytes = static_cast<const std::uint8_t*>(devMode);
        context.devMode.assign(bytes, bytes + size);
    }
    Locked lock;
    // The number is taken and the context inserted under one lock, so two concurrent opens never
    // receive the same handle.
    const QsdmHandle next = g_nextHandle++;
    Contexts()[next] = std::move(context);
    *handle = next;
    return kOk;
}

// Follows the usual size protocol: with null info or too small a size, it writes the needed size
// (text plus terminator) and answers ERROR_INSUFFICIENT_BUFFER so the caller can retry. The handle
// is checked before anything else.
std::int32_t QSDM_GetDriverInfo(QsdmHandle handle, void* info, std::uint32_t* size) {
    Context context;
    if (!FindContext(handle, context)) return kBadHandle;
    if (!size) return kBadParameter;
    const char* text = "ZELKA Calder LX9 driver settings 1.00";
    const auto needed = static_cast<std::uint32_t>(std::strlen(text) + 1);
    if (!info || *size < needed) {
        *size = needed;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(info, text, needed);
    *size = needed;
    return kOk;
}

// Answers 1 for a live handle and 0 otherwise; this is not an error code.
std::int32_t QSDM_GetCommandLevel(QsdmHandle handle) {
    Context context;
    return FindContext(handle, context) ? 1 : 0;
}

// Only the media range is offered. With ids null, the call only reports count and elementSize.
// With ids set, elementSize must be 2 and count gives the buffer's capacity; the call writes at
// most that many ids but always reports the full count. For example, a capacity of 3 with 5 media
// types writes 3 ids and sets count to 5.
std::int32_t QSDM_GetRange(QsdmHandle handle, std::int32_t item, void* record) {
    Context context;
    if (!FindContext(handle, context)) return kBadHandle;
    if (item != kQsItemMediaRange) return kUnknownItem;
    if (!record) return kBadParameter;
    auto* range = static_cast<QsMediaRangeRecord*>(record);
    std::size_t count = 0;
    const qsset::MediaType* media = qsset::MediaTypes(count);
    if (range->ids) {
        // Fill no more than the caller's buffer holds, as it described it.
        if (range->elementSize != static_cast<std::int16_t>(sizeof(std::uint16_t)) || range->count < 0)
            return kBadParameter;
        auto* ids = static_cast<std::uint8_t*>(range->ids);
        for (std::size_t i = 0; i < count && i < static_cast<std::size_t>(range->count); ++i)
            QsPut16(ids + 2 * i, media[i].id);
    }
    range->count = static_cast<std::int16_t>(count);
    range->elementSize = static_cast<std::int16_t>(sizeof(std::uint16_t));
    return kOk;
}

std::int32_t QSDM_GetData(QsdmHandle handle, std::int32_t item, void* record) {
    Context context;
    if (!FindContext(handle, context)) return kBadHandle;
    if (!record) return kBadParameter;
    return GetItem(context, item, static_cast<std::uint8_t*>(record));
}

std::int32_t QSDM_SetData(QsdmHandle handle, std::int32_t item, void* data) {
    Context context;
    if (!FindContext(handle, context)) return kBadHandle;
    return SetItem(context, item, data);
}

// Returns the HDC as an integer, or 0 on a bad handle or failure; without a DEVMODE from opening,
// the printer's default settings apply. Release the DC with QSDM_DeleteDC.
std::uintptr_t QSDM_CreateDC(QsdmHandle handle) {
    Context context;
    if (!FindContext(handle, context)) return 0;
    const auto* mode = context.devMode.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(context.devMode.data());
    return reinterpret_cast<std::uintptr_t>(CreateDCA("WINSPOOL", context.printer.c_str(), nullptr, mode));
}

std::int32_t QSDM_ResetDC(QsdmHandle handle, std::uintptr_t dc) {
    Context context;
    if (!FindContext(handle, context)) return kBadHandle;
    // ResetDC needs the DEVMODE from opening, so a handle opened with mode 0 always answers
    // kBadParameter here.
    if (!dc || context.devMode.empty()) return kBadParameter;
    return ResetDCA(reinterpret_cast<HDC>(dc), reinterpret_cast<const DEVMODEA*>(context.devMode.data())) ? kOk
                                                                                                         : kBadParameter;
}

std::int32_t QSDM_DeleteDC(QsdmHandle handle, std::uintptr_t dc) {
    Context context;
    if (!FindContext(handle, context)) return kBadHandle;
    // The handle is only checked for being live; the DC is deleted whichever handle created it.
    return dc && DeleteDC(reinterpret_cast<HDC>(dc)) ? kOk : kBadParameter;
}

// The printer's document properties from the spooler, with those given at opening
// merged in.
std::int32_t QSDM_GetDevMode(QsdmHandle handle, void* buffer) {
    // Uses a two-call protocol that answers a size or 1/0 rather than an error code: with buffer
    // null it returns the size needed; otherwise it fills buffer, which must hold at least that
    // size. The DEVMODE from opening is passed with DM_IN_BUFFER, so its fields override the
    // spooler's.
    Context context;
    if (!FindContext(handle, context)) return 0;
    OpenedPrinter printer(context.printer);
    if (!printer.get()) return 0;
    char* name = const_cast<char*>(context.printer.c_str());
    const LONG size = DocumentPropertiesA(nullptr, printer.get(), name, nullptr, nullptr, 0);
    if (size <= 0) return 0;
    if (!buffer) return size;
    auto* in = context.devMode.empty() ? nullptr : reinterpret_cast<DEVMODEA*>(context.devMode.data());
    const LONG result = DocumentPropertiesA(nullptr, printer.get(), name, static_cast<DEVMODEA*>(buffer), in,
                                            DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0));
    return result == IDOK ? 1 : 0;
}

// A second close of the same handle answers kBadHandle; contexts already copied out by FindContext
// in other threads keep working on their copies.
std::int32_t QSDM_Close(QsdmHandle handle) {
    Locked lock;
    return Contexts().erase(handle) ? kOk : kBadHandle;
}

}  // extern "C"

// The exports have exactly the types the program binds.
static_assert(std::is_same_v<decltype(&QSDM_Open), QSDM_OpenFn>);
static_assert(std::is_same_v<decltype(&QSDM_GetDriverInfo), QSDM_GetDriverInfoFn>);
static_assert(std::is_same_v<decltype(&QSDM_GetCommandLevel), QSDM_GetCommandLevelFn>);
static_assert(std::is_same_v<decltype(&QSDM_GetRange), QSDM_GetRangeFn>);
static_assert(std::is_same_v<decltype(&QSDM_GetData), QSDM_GetDataFn>);
static_assert(std::is_same_v<decltype(&QSDM_SetData), QSDM_SetDataFn>);
static_assert(std::is_same_v<decltype(&QSDM_CreateDC), QSDM_CreateDCFn>);
static_assert(std::is_same_v<decltype(&QSDM_ResetDC), QSDM_ResetDCFn>);
static_assert(std::is_same_v<decltype(&QSDM_DeleteDC), QSDM_DeleteDCFn>);
static_assert(std::is_same_v<decltype(&QSDM_GetDevMode), QSDM_GetDevModeFn>);
static_assert(std::is_same_v<decltype(&QSDM_Close), QSDM_CloseFn>);
