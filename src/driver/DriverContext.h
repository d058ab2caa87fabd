// One open driver handle on a printer: a page creates it on the stack, sets the print
// options a print needs (media, quality mode, paper size, paper settings) and lets it
// close when it goes out of scope. Without a handle every operation answers -1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lx9/QsSet.h"
#include "platform/Types.h"
#include "lx9/QsSetRecords.h"

namespace trelwick {

class DriverSettingsLibrary;
class MediaTable;
struct Platform;
struct PrinterSelection;
struct SampleCaption;

// Item 219: 1, 20, then the twelve bytes of paper settings (bytes 8 to 19). The context
// writes the header itself when it reads or writes the record.
using PaperSettingsRecord = std::array<std::uint8_t, kQsPaperSettingsRecord>;

// Where each paper setting sits in the record. Bytes 14 and 17 to 19 are the driver's own:
// they go back as the driver gave them.
enum class PaperByte : std::size_t {
    Density = 8,
    PaperFeed = 9,
    DryingTime = 10,
    Thickness = 11,
    PaperDraw = 12,
    PaperCut = 13,
    PlatenGap = 15,
    Roller = 16,
};
// A setting's value in its byte of the record (its low byte), and the value back (signed).
void PutPaperByte(PaperSettingsRecord& record, PaperByte at, int value);
int PaperByteValue(const PaperSettingsRecord& record, PaperByte at);

// The two ink mode codes custom files keep under "InkMode".
inline constexpr const char* kInkModeCodeA = "0B000301040205030B00030104020503";
inline constexpr const char* kInkModeCodeB = "0B000301040205030100060407050A08";
inline constexpr std::uint32_t kInkModeWordA = 0x0504030B;

// The quality classes GetQualityClass reports.
inline constexpr int kQualityClass1 = 1;
inline constexpr int kQualityClass2 = 2;
inline constexpr int kQualityClass3 = 3;

// The quality mode values written for the three quality classes.
inline constexpr std::int32_t kQualityMode1 = 256;
inline constexpr std::int32_t kQualityMode2 = 7;
inline constexpr std::int32_t kQualityMode3 = 4;

class DriverContext {
public:
    static constexpr int kSamplePaperDimension = 1600;

    // devMode: the printer's current document properties, or nullptr.
    DriverContext(DriverSettingsLibrary* library, const std::string& printer, const std::string& port,
                  const std::vector<unsigned char>* devMode);
    // The selected printer, with its document properties.
    DriverContext(DriverSettingsLibrary* library, const PrinterSelection& selection);
    ~DriverContext();
    DriverContext(const DriverContext&) = delete;
    DriverContext& operator=(const DriverContext&) = delete;

    bool IsOpen() const { return handle_ != 0; }
    int CurrentMedia() const { return currentMedia_; }

    // Modes 1 and 2 through item 70, 3 and 4 through item 214; other modes -1.
    int SetMedia(int mediaId, int mode);
    int DefaultThickness(const MediaTable& media);
    // One of the two codes; a single byte FF without a handle.
    std::string GetInkModeCode();
    int GetPaperSettings(PaperSettingsRecord& record);
    int SetPaperSettings(const PaperSettingsRecord& record);
    // 3 for modes 4 and 264, 2 for 7 and 258, 1 for any other; -1 when it cannot be read.
    int GetQualityClass();
    int SetQualityMode1();
    int SetQualityMode2();
    int SetQualityMode3();
    int SetItem205Bit3(bool on);
    int GetItem205Bit3();
    int ClearItem204Bit1();
    int GetPaperDimension1();
    int GetPaperDimension2();
    int SamplePaperDimension() const;
    int SetUserPaperSize(int first, int second);
    int SetItem20();
    // The driver's mode record for the printer, as a sample page is printed with it; empty
    // when there is no handle or the driver will not fill it.
    std::vector<unsigned char> DevMode();
    // Prints one sample page through the printer's own driver with the driver's mode
    // record: DrawSamplePage's result, or -1 when there is no handle, the driver refuses
    // the record, or the printer's device context cannot be made.
    int PrintSamplePage(Platform& platform, const FontDescription& baseFont, const std::string& driver,
                        const std::string& device, const std::string& picturePath, const SampleCaption& caption);

    // The class of a quality mode value (the low 16 bits of item 40, signed).
    static int QualityClassOf(std::int16_t mode);

private:
    int Get(std::int32_t item, void* record);
    int Set(std::int32_t item, void* data);
    int SetPlain(std::int32_t item, std::int32_t value);
    int ReadFlags(std::int32_t item, std::uint32_t& flags);
    int WriteFlags(std::int32_t item, std::uint32_t flags);
    int ReadPaperSize(std::int16_t& first, std::int16_t& second);

    DriverSettingsLibrary* library_ = nullptr;
    QsdmHandle handle_ = 0;
    int currentMedia_ = 0;
};

}  // namespace trelwick
