/*
 * Wraps one driver-settings handle: the constructor opens it and reads the current media. Each
 * setter builds the fixed-layout record its item expects (four 16-bit words, or a header of 1 and
 * the record size followed by 32-bit fields) and passes it to the library through Get or Set.
 * Public operations check the handle first and answer -1 without it, while the private helpers
 * assume it is there. currentMedia_ follows accepted media writes, and DefaultThickness uses it.
 */
#include "driver/DriverContext.h"

#include "base/PrinterSelection.h"
#include "driver/DriverSettingsLibrary.h"
#include "driver/SamplePrint.h"
#include "paper/MediaTable.h"
#include "platform/Platform.h"

namespace trelwick {

namespace {

constexpr std::uint32_t kFlag204Bit1 = 1u << 1;
constexpr std::uint32_t kFlag205Bit0 = 1u << 0;
constexpr std::uint32_t kFlag205Bit3 = 1u << 3;

// Records of four 16-bit words (items 30 and 70).
void PutWords(std::uint8_t* record, std::int32_t w0, std::int32_t w1, std::int32_t w2, std::int32_t w3) {
    // Each value keeps only its low 16 bits, so -1 goes out as 0xFFFF; WordAt reads that back as
    // -1 because it takes the word as signed.
    const std::int32_t words[4] = {w0, w1, w2, w3};
    for (int i = 0; i < 4; ++i) QsPut16(record + 2 * i, static_cast<std::uint16_t>(words[i] & 0xFFFF));
}

std::int16_t WordAt(const std::uint8_t* record, int index) {
    return static_cast<std::int16_t>(QsGet16(record + 2 * index));
}

// Records that begin with 1 and their own size (items 204, 205, 214, 219).
void PutHeader(std::uint8_t* record, std::uint32_t size) {
    QsPut32(record, 1);
    QsPut32(record + 4, size);
}

}  // namespace

void PutPaperByte(PaperSettingsRecord& record, PaperByte at, int value) {
    // Only the low byte is stored: 300 becomes 44, and -2 becomes 0xFE, which PaperByteValue
    // returns as -2.
    record[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value & 0xFF);
}

int PaperByteValue(const PaperSettingsRecord& record, PaperByte at) {
    return static_cast<std::int8_t>(record[static_cast<std::size_t>(at)]);
}

DriverContext::DriverContext(DriverSettingsLibrary* library, const std::string& printer, const std::string& port,
                             const std::vector<unsigned char>* devMode)
    : library_(library) {
    // Without a library the handle stays 0, so every later call answers -1 and the destructor
    // closes nothing.
    if (!library_) return;
    // Mode 2 passes the given properties to Open; an absent or empty record opens with mode 0 and
    // no record.
    const bool withRecord = devMode && !devMode->empty();
    QsdmHandle handle = 0;
    const std::int32_t result =
        library_->Open(printer.c_str(), port.c_str(), withRecord ? 2 : 0, withRecord ? devMode->data() : nullptr,
                       &handle);
    // A handle handed back with a failure is not ours to use or close.
    if (result != 0 || handle == 0) return;
    handle_ = handle;
    std::uint8_t media[kQsMediaRecord] = {};
    Get(kQsItemMedia, media);
    // Word 2 is where SetMedia's modes 1 and 2 put the media id, so the context starts from the
    // driver's current media. A failed read that leaves the zeroed record gives 0.
    currentMedia_ = WordAt(media, 2);
}

DriverContext::DriverContext(DriverSettingsLibrary* library, const PrinterSelection& selection)
    : DriverContext(library, selection.printer, selection.port, selection.DevMode()) {}

DriverContext::~DriverContext() {
    if (handle_) library_->Close(handle_);
}

int DriverContext::Get(std::int32_t item, void* record) { return library_->GetData(handle_, item, record); }

int DriverContext::Set(std::int32_t item, void* data) { return library_->SetData(handle_, item, data); }

// Plain-value items take the value in place of a record pointer.
int DriverContext::SetPlain(std::int32_t item, std::int32_t value) {
    // The integer travels in the pointer's bits, and the result is folded to 0 or -1, so the
    // library's own error code is dropped.
    void* data = reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
    return Set(item, data) == 0 ? 0 : -1;
}

int DriverContext::SetMedia(int mediaId, int mode) {
    if (!handle_) return -1;
    std::int32_t result = 0;
    switch (mode) {
    case 1:
    case 2: {
        std::uint8_t record[kQsMediaRecord] = {};
        // The words are 1, then 2 for mode 1 or 1 for mode 2, then the media id, then 2.
        PutWords(record, 1, mode == 1 ? 2 : 1, mediaId, 2);
        result = Set(kQsItemMedia, record);
        break;
    }
    case 3:
    case 4: {
        std::uint8_t record[kQsMediaSelectRecord] = {};
        PutHeader(record, kQsMediaSelectRecord);
        QsPut32(record + 8, 2);
        QsPut32(record + 12, static_cast<std::uint32_t>(mediaId));
        // Mode 3 writes 6 and mode 4 writes 15 in the last field.
        QsPut32(record + 16, mode == 3 ? 6 : 15);
        result = Set(kQsItemMediaSelect, record);
        break;
    }
    default:
        return -1;
    }
    // The cached media follows only accepted writes, and the library's raw result is returned
    // rather than folded to -1.
    if (result == 0) currentMedia_ = mediaId;
    return result;
}

int DriverContext::DefaultThickness(const MediaTable& media) {
    if (!handle_) return -1;
    // Any class but 1 selects 1, including -1 when the quality mode cannot be read.
    return media.DefaultThicknessOf(currentMedia_, GetQualityClass() != 1 ? 1 : 0);
}

std::string DriverContext::GetInkModeCode() {
    if (!handle_) return std::string(1, '\xFF');
    std::uint8_t record[kQsInkModeRecord] = {};
    QsPut32(record, 1);
    // A failed read counts as word 0, which is not kInkModeWordA, so it yields code B.
    const std::uint32_t word = Get(kQsItemInkMode, record) == 0 ? QsGet32(record + kQsInkModeWordOffset) : 0;
    return word == kInkModeWordA ? kInkModeCodeA : kInkModeCodeB;
}

int DriverContext::GetPaperSettings(PaperSettingsRecord& record) {
    if (!handle_) return -1;
    PutHeader(record.data(), kQsPaperSettingsRecord);
    return Get(kQsItemPaperSettings, record.data());
}

int DriverContext::SetPaperSettings(const PaperSettingsRecord& record) {
    if (!handle_) return -1;
    // The header goes into a copy, so the caller's record stays as given.
    PaperSettingsRecord copy = record;
    PutHeader(copy.data(), kQsPaperSettingsRecord);
    return Set(kQsItemPaperSettings, copy.data());
}

int DriverContext::QualityClassOf(std::int16_t mode) {
    // kQualityMode1 (256) falls to the default, while kQualityMode2 (7) and kQualityMode3 (4)
    // match their cases, so after SetQualityModeN GetQualityClass reports N.
    switch (mode) {
    case 4:
    case 264:
        return 3;
    case 7:
    case 258:
        return 2;
    default:
        return 1;
    }
}

int DriverContext::GetQualityClass() {
    if (!handle_) return -1;
    std::uint8_t word[4] = {};
    if (Get(kQsItemQualityMode, word) != 0) return -1;
    // Only the low 16 bits of the answer count: 264 gives 3.
    return QualityClassOf(static_cast<std::int16_t>(QsGet16(word)));
}

int DriverContext::SetQualityMode1() { return handle_ ? SetPlain(kQsItemQualityMode, kQualityMode1) : -1; }
int DriverContext::SetQualityMode2() { return handle_ ? SetPlain(kQsItemQualityMode, kQualityMode2) : -1; }
int DriverContext::SetQualityMode3() { return handle_ ? SetPlain(kQsItemQualityMode, kQualityMode3) : -1; }

int DriverContext::ReadFlags(std::int32_t item, std::uint32_t& flags) {
    std::uint8_t record[kQsFlagsRecord] = {};
    PutHeader(record, kQsFlagsRecord);
    if (Get(item, record) != 0) return -1;
    // The flags word follows the 8-byte header.
    flags = QsGet32(record + 8);
    return 0;
}

int DriverContext::WriteFlags(std::int32_t item, std::uint32_t flags) {
    std::uint8_t record[kQsFlagsRecord] = {};
    PutHeader(record, kQsFlagsRecord);
    QsPut32(record + 8, flags);
    return Set(item, record) == 0 ? 0 : -1;
}

int DriverContext::SetItem205Bit3(bool on) {
    if (!handle_) return -1;
    std::uint32_t flags = 0;
    if (ReadFlags(kQsItemFlags205, flags) != 0) return -1;
    // Bit 0 is always set on write: flags 0x8 with on false become 0x1, and flags 0 with on true
    // become 0x9.
    flags = (flags & ~kFlag205Bit3) | (on ? kFlag205Bit3 : 0) | kFlag205Bit0;
    return WriteFlags(kQsItemFlags205, flags);
}

int DriverContext::GetItem205Bit3() {
    if (!handle_) return -1;
    std::uint32_t flags = 0;
    if (ReadFlags(kQsItemFlags205, flags) != 0) return -1;
    return (flags & kFlag205Bit3) ? 1 : 0;
}

int DriverContext::ClearItem204Bit1() {
    if (!handle_) return -1;
    std::uint32_t flags = 0;
    if (ReadFlags(kQsItemFlags204, flags) != 0) return -1;
    return WriteFlags(kQsItemFlags204, flags & ~kFlag204Bit1);
}

int DriverContext::ReadPaperSize(std::int16_t& first, std::int16_t& second) {
    // Reads use a buffer of kQsPaperSizeRoom bytes, and writes use one of kQsPaperSizeRecord. The
    // first two words are read back as signed values.
    std::uint8_t record[kQsPaperSizeRoom] = {};
    if (Get(kQsItemPaperSize, record) != 0) return -1;
    first = WordAt(record, 0);
    second = WordAt(record, 1);
    return 0;
}

int DriverContext::GetPaperDimension1() {
    if (!handle_) return -1;
    std::int16_t first = 0, second = 0;
    // A failed read gives -1, the same answer as no handle.
    return ReadPaperSize(first, second) == 0 ? first : -1;
}

int DriverContext::GetPaperDimension2() {
    if (!handle_) return -1;
    std::int16_t first = 0, second = 0;
    return ReadPaperSize(first, second) == 0 ? second : -1;
}

int DriverContext::SamplePaperDimension() const { return handle_ ? kSamplePaperDimension : -1; }

int DriverContext::SetUserPaperSize(int first, int second) {
    if (!handle_) return -1;
    std::uint8_t record[kQsPaperSizeRecord] = {};
    // The third word is kQsUserPaperCode and the fourth is 0; the driver's result folds to 0 or
    // -1.
    PutWords(record, first, second, kQsUserPaperCode, 0);
    return Set(kQsItemPaperSize, record) == 0 ? 0 : -1;
}

int DriverContext::SetItem20() { return handle_ ? SetPlain(kQsItemSampleStart, 1) : -1; }

std::vector<unsigned char> DriverContext::DevMode() {
    if (!handle_) return {};
    // The first call, with no buffer, asks for the size; the second fills a buffer of that size.
    // An answer of 0 from the second call is taken as failure.
    const std::int32_t size = library_->GetDevMode(handle_, nullptr);
    if (size <= 0) return {};
    std::vector<unsigned char> devMode(static_cast<std::size_t>(size));
    if (library_->GetDevMode(handle_, devMode.data()) == 0) return {};
    return devMode;
}

int DriverContext::PrintSamplePage(Platform& platform, const FontDescription& baseFont, const std::string& driver,
                                   const std::string& device, const std::string& picturePath,
                                   const SampleCaption& caption) {
    // A record the driver will not fill, or a printer that is gone, prints nothing; that is
    // a failure to tell, not a page.
    const std::vector<unsigned char> devMode = DevMode();
    std::unique_ptr<PrintSurface> surface =
        devMode.empty() ? nullptr : platform.spooler.CreatePrintSurface(driver, device, devMode);
    const int result = surface ? DrawSamplePage(*surface, platform.files, baseFont, picturePath, caption) : -1;
    // Every document the program hands to the spooler is in its log, as raw ones are.
    platform.log.Write("sample page \"" + caption.BoldLine() + "\" to \"" + device + "\": " +
                       (result == 0 ? "spooled" : devMode.empty() ? "not printed, no driver settings"
                                                  : !surface      ? "not printed, no device context"
                                                                  : "not printed"));
    return result;
}

}  // namespace trelwick
