// The pieces the sample-print dialogs share: the test picture and its check, the tried
// values of a range, the caption texts, the steps of a print, the drawing of one sample
// page (on a printer's device context or a picture for the screen), and the wait until
// the spooler holds a printed document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/DriverContext.h"
#include "platform/Types.h"

namespace trelwick {

class Files;
class PageSurface;
class PrintSurface;
class TextCatalog;
struct CustomFileEntry;
struct CustomPaperEntry;
struct Platform;

// The size every sample picture has; one pixel prints as 1/360 inch.
inline constexpr int kSampleWidth = 4060;
inline constexpr int kSampleHeight = 1190;

// Settings lines of a sample page; the bold one also names the spooled document.
struct SampleCaption {
    std::vector<std::string> lines;
    int bold = 0;
    const std::string& BoldLine() const;
};

// "Sample.bmp" in the folder of the program file (up to and including its last backslash).
std::string StandardSampleImagePath(const std::string& programFile);

// 0: a usable 4060 x 1190 picture of 24 bits per pixel; -1: a readable picture of another
// size or kind; -2: the file cannot be opened, or is shorter than its headers and rows.
int CheckSampleBitmap(Files& files, const std::string& path);

// The values a paper-feed sample tries between two edit values (in either order): every
// value for a span up to 3, else both ends and the three quarter points.
std::vector<int> SamplePoints(int first, int second);
// The points as label 1154 shows them: "a, b, c".
std::string SamplePointsText(const std::vector<int>& points);

// Ten lines for a custom file entry, eight for a printer slot. mediaName is the driver's
// name of the entry's media type.
SampleCaption BuildFileEntryCaption(const TextCatalog& catalog, const std::string& mediaName,
                                    const CustomFileEntry& entry);
SampleCaption BuildPaperEntryCaption(const TextCatalog& catalog, const std::string& mediaName,
                                     const CustomPaperEntry& entry);
// The byte the paper settings record keeps for a paper draw level.
std::uint8_t PaperDrawByte(int level);
// The entry's settings in their bytes of a paper settings record; a printer slot has no
// density, so that byte stays as the driver gave it.
void PutEntrySettings(PaperSettingsRecord& record, const CustomFileEntry& entry);
void PutEntrySettings(PaperSettingsRecord& record, const CustomPaperEntry& entry);

// A sample print of several pages with a quality class other than 1 sends them in groups
// of this many: one for each kSampleGroupWidth of the paper dimension the driver reports.
inline constexpr int kSampleGroupWidth = 1300;
int SampleGroupSize(int paperDimension);

// The ESC | values around the groups of a sample print.
inline constexpr int kEscBarGroupOpen = 1;
inline constexpr int kEscBarGroupClose = 0;
inline constexpr int kEscBarRunEnd = 2;

// What goes with one page of a sample print.
struct SampleStep {
    // The ESC | value spooled before the page, once the page before it is in the queue;
    // -1: none.
    int escBarBefore = -1;
    // Item 205's bit 3 for a quality class 1 page.
    bool item205Bit3 = false;
    // The page's group, from 1; 0 when the pages are not grouped.
    int group = 0;
};
struct SampleRun {
    std::vector<SampleStep> steps;
    int groups = 0;
    // ESC | kEscBarRunEnd after the last page (also after a failed one).
    bool escBarAfter = false;
};
// The steps of a print of `pages` pages with the quality class the driver reports, the
// group size, and item 205's bit 3 as the driver had it. Class 1: no groups, and with
// several pages only the last keeps the bit. Other classes, more than one page and groups
// of more than one: ESC | kEscBarGroupOpen before the first page of a group (unless it is
// the last page), kEscBarGroupClose before its last page and before the run's last page.
SampleRun PlanSampleRun(int pages, int qualityClass, int groupSize, bool item205Bit3);

// Draws what one page shows, on a printer's page or a picture for the screen alike: the
// caption rows, then the picture repeated across the page in bands that halve while the
// surface refuses them. False at the first step that failed.
bool DrawSamplePageContent(PageSurface& surface, Files& files, const FontDescription& baseFont,
                           const std::string& picturePath, const SampleCaption& caption);
// Prints one page: a document named by the bold line, one page drawn by
// DrawSamplePageContent. 0 when the whole page went to the spooler; the start result when
// the document could not be started (-1 for a start result of 0); -1 when any later step
// failed, and then the document is thrown away rather than left half-printed.
int DrawSamplePage(PrintSurface& surface, Files& files, const FontDescription& baseFont,
                   const std::string& picturePath, const SampleCaption& caption);

// How long WaitForQueuedDocument waits: while the queue stays empty, and at most in all
// (a queue holding other jobs but never ours must not hold the program).
struct QueueWaitLimits {
    std::uint32_t emptyQueueMs = 60000;
    std::uint32_t totalMs = 180000;
};

// Waits until the printer's queue lists a document of the name, keeping the windows
// painted and dropping input made meanwhile; ends early when the printer cannot be opened
// or its queue cannot be read.
void WaitForQueuedDocument(Platform& platform, const std::string& printer, const std::string& document,
                           const QueueWaitLimits& limits = {});

}  // namespace trelwick
