/*
 * Checks the 24-bit bottom-up BMP test picture, turns a paper entry into caption lines and
 * settings bytes, and plans the ESC | grouping of a multi-page sample run. It then draws the
 * caption and the tiled picture on a page surface, and waits for the spooler to list the printed
 * document. InspectBitmap is the one header check behind both CheckSampleBitmap and ReadPicture,
 * so a picture that passes the check is read by the same rules. DrawSamplePage wraps
 * DrawSamplePageContent in one spooled document named by the caption's bold line, which is the
 * name WaitForQueuedDocument can look for.
 */
#include "driver/SamplePrint.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/MultiByte.h"
#include "base/TextCatalog.h"
#include "paper/CustomFile.h"
#include "paper/CustomPaperSet.h"
#include "platform/Platform.h"
#include "platform/PageSurface.h"
#include "platform/PrintSurface.h"

namespace trelwick {

namespace {

// The BMP file header is 14 bytes, with the pixel offset at byte 10, and the info header is 40
// bytes; both are read as one 54-byte block.
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
// A picture's rows are read whole; beyond this size a file is refused rather than tried.
constexpr std::uint64_t kMostPixelBytes = 512ull * 1024 * 1024;
// Rows must start where a file position of the C library reaches everywhere.
constexpr std::uint32_t kMostPixelOffset = 0x7FFFFFFF;

// Little-endian, as every BMP field is stored.
std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// unique_ptr calls its deleter only for a non-null pointer, so fclose never gets null, and every
// return path closes the file.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// Bytes the pixel rows of a 24-bit picture take; false when it cannot be represented.
bool PixelBytes(std::int64_t width, std::int64_t height, std::uint64_t& bytes) {
    if (width <= 0 || height <= 0) return false;
    // Rows are padded to four bytes: width 5 gives 15 bytes padded to 16, and width 4060 gives
    // 12180, which needs no padding. Height 1190 then makes 14,494,200 bytes.
    const std::uint64_t row = ((static_cast<std::uint64_t>(width) * 3 + 3) / 4) * 4;
    if (row > UINT64_MAX / static_cast<std::uint64_t>(height)) return false;
    bytes = row * static_cast<std::uint64_t>(height);
    return true;
}

void Put32(unsigned char* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Where a picture's rows lie, as its headers tell.
struct BitmapLayout {
    int width = 0, height = 0;
    std::uint32_t pixelOffset = 0;
    std::size_t rowBytes = 0;
    std::uint64_t pixelBytes = 0;
};

// The one check of a picture file, shared by the picture check before printing and by
// the reader that prints it: 0 for a bottom-up, uncompressed 24-bit picture whose rows
// the file holds, of any size up to what a page may read; -1 for a readable picture of
// another kind or size; -2 when the headers are short or the rows are not all there.
int InspectBitmap(std::FILE* file, std::uint64_t fileSize, BitmapLayout& layout) {
    unsigned char header[kFileHeader + kInfoHeader];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return -2;
    const unsigned char* info = header + kFileHeader;
    const std::uint32_t offset = Get32(header + 10);
    // Rows that would start inside the headers are not rows.
    if (offset < kFileHeader + kInfoHeader || offset > kMostPixelOffset) return -2;
    const auto width = static_cast<std::int32_t>(Get32(info + 4));
    const auto height = static_cast<std::int32_t>(Get32(info + 8));
    std::uint64_t rows = 0;
    // The size is checked before the kind checks, so a truncated file of another kind still
    // reports -2 rather than -1.
    if (width > 0 && height > 0) {
        if (!PixelBytes(width, height, rows)) return -2;  // more rows than any file holds
        // Tested as a subtraction after the first comparison so that offset plus rows cannot
        // overflow.
        if (fileSize < offset || fileSize - offset < rows) return -2;
    }
    // Headers of another layout (smaller than the 40-byte info header), top-down rows,
    // other pixel formats and pictures too large to read are not printed.
    if (Get32(info) < kInfoHeader || width <= 0 || height <= 0) return -1;
    // The bit count at info+14 must be 24 and the compression field at info+16 zero.
    if (Get16(info + 14) != 24 || Get32(info + 16) != 0 || rows > kMostPixelBytes) return -1;
    layout.width = width;
    layout.height = height;
    layout.pixelOffset = offset;
    layout.pixelBytes = rows;
    // Exact, because PixelBytes made rows a whole number of padded rows.
    layout.rowBytes = static_cast<std::size_t>(rows / static_cast<std::uint64_t>(height));
    return 0;
}

std::string Line(const TextCatalog& catalog, int label, const std::string& value, bool last = false) {
    // Builds "label=value," from the catalog text; only a caption's last line drops the comma.
    return catalog.GetText(label) + "=" + value + (last ? "" : ",");
}
std::string Line(const TextCatalog& catalog, int label, int value) {
    return Line(catalog, label, std::to_string(value));
}
// The text of a value in a lookup table of text ids; empty outside the table.
std::string TableText(const TextCatalog& catalog, int value, int first, std::initializer_list<int> texts) {
    // With first 1, value 1 picks the first id and value 4 the fourth; 0 or 5 give empty text.
    const int index = value - first;
    if (index < 0 || index >= static_cast<int>(texts.size())) return {};
    return catalog.GetText(texts.begin()[index]);
}
std::string DrawText(const TextCatalog& catalog, int level, int base) {
    // Levels 0, -1 .. -4 in this order.
    if (level > 0 || level < -4) return {};
    // Level 0 takes base itself, -1 takes base+1, and so on up to -4, which takes base+4.
    return catalog.GetText(base - level);
}

}  // namespace

const std::string& SampleCaption::BoldLine() const {
    // Static, so the returned reference stays valid when bold indexes no line.
    static const std::string kNone;
    return bold >= 0 && bold < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(bold)] : kNone;
}

std::string StandardSampleImagePath(const std::string& programFile) {
    const std::size_t slash = FindLastBackslash(programFile);
    const std::string folder = slash == std::string::npos ? std::string() : programFile.substr(0, slash + 1);
    return folder + "Sample.bmp";
}

int CheckSampleBitmap(Files& files, const std::string& path) {
    OpenFile file(files.OpenReadExclusive(path));
    if (!file) return -2;
    std::uint64_t size = 0;
    if (!files.FileSize(path, size)) return -2;
    BitmapLayout layout;
    const int verdict = InspectBitmap(file.get(), size, layout);
    if (verdict != 0) return verdict;
    // InspectBitmap accepts any size up to the read limit; only here is the exact sample size
    // required.
    return layout.width == kSampleWidth && layout.height == kSampleHeight ? 0 : -1;
}

std::vector<int> SamplePoints(int first, int second) {
    // Example: 30 and 10 give a=10, d=20 and the points 10, 15, 20, 25, 30; with d=5 the integer
    // quarters give 10, 11, 12, 13, 15.
    const int a = first < second ? first : second;
    const int b = first < second ? second : first;
    const int d = b - a;
    switch (d) {
        case 0: return {a};
        case 1: return {a, b};
        case 2: return {a, a + 1, b};
        case 3: return {a, a + 1, b - 1, b};
        default: return {a, a + d / 4, a + 2 * d / 4, a + 3 * d / 4, b};
    }
}

std::string SamplePointsText(const std::vector<int>& points) {
    std::string text;
    // {10, 15} gives "10, 15"; no points give an empty string.
    for (std::size_t i = 0; i < points.size(); ++i) text += (i ? ", " : "") + std::to_string(points[i]);
    return text;
}

SampleCaption BuildFileEntryCaption(const TextCatalog& catalog, const std::string& mediaName,
                                    const CustomFileEntry& entry) {
    SampleCaption caption;
    caption.lines = {
        Line(catalog, 50004, mediaName),
        Line(catalog, 50005, entry.Paperthick),
        Line(catalog, 50007, TableText(catalog, entry.Platen, 1, {50131, 50132, 50133, 50134})),
        Line(catalog, 50010, TableText(catalog, entry.Mode, 1, {50160, 50161, 50162, 50163})),
        Line(catalog, 50011, entry.Density),
        Line(catalog, 30009, entry.Forward),
        Line(catalog, 30013, entry.Drytime),
        Line(catalog, 30017, TableText(catalog, entry.PaperCut, 0, {50140, 50143, 50141, 50142})),
        Line(catalog, 30018, TableText(catalog, entry.Roller, 0, {50150, 50151, 50152, 50153})),
        Line(catalog, 30019, DrawText(catalog, entry.Paperdraw, 50026), true),
    };
    return caption;
}

SampleCaption BuildPaperEntryCaption(const TextCatalog& catalog, const std::string& mediaName,
                                     const CustomPaperEntry& entry) {
    SampleCaption caption;
    caption.lines = {
        Line(catalog, 30003, mediaName),
        Line(catalog, 30004, entry.thickness),
        Line(catalog, 30006, TableText(catalog, entry.platenGap, 1, {30131, 30132, 30133, 30134})),
        Line(catalog, 30009, entry.paperFeed),
        Line(catalog, 30013, entry.dryingTime),
        Line(catalog, 30017, TableText(catalog, entry.paperCut, 0, {30140, 30143, 30141, 30142})),
        Line(catalog, 30018, TableText(catalog, entry.roller, 0, {30150, 30151, 30152, 30153})),
        Line(catalog, 30019, DrawText(catalog, entry.paperDraw, 30020), true),
    };
    return caption;
}

std::uint8_t PaperDrawByte(int level) {
    switch (level) {
        case -1: return 50;
        case -2: return 30;
        case -3: return 10;
        case -4: return 6;
        // Every level outside -1 to -4, including 0 and positives, becomes 100.
        default: return 100;
    }
}

void PutEntrySettings(PaperSettingsRecord& record, const CustomFileEntry& entry) {
    PutPaperByte(record, PaperByte::Density, entry.Density);
    PutPaperByte(record, PaperByte::PaperFeed, entry.Forward);
    PutPaperByte(record, PaperByte::DryingTime, entry.Drytime);
    PutPaperByte(record, PaperByte::Thickness, entry.Paperthick);
    PutPaperByte(record, PaperByte::PaperDraw, PaperDrawByte(entry.Paperdraw));
    PutPaperByte(record, PaperByte::PaperCut, entry.PaperCut);
    PutPaperByte(record, PaperByte::PlatenGap, entry.Platen);
    PutPaperByte(record, PaperByte::Roller, entry.Roller);
}

// Writes the same bytes as the file-entry overload except Density, which it leaves untouched.
void PutEntrySettings(PaperSettingsRecord& record, const CustomPaperEntry& entry) {
    PutPaperByte(record, PaperByte::PaperFeed, entry.paperFeed);
    PutPaperByte(record, PaperByte::DryingTime, entry.dryingTime);
    PutPaperByte(record, PaperByte::Thickness, entry.thickness);
    PutPaperByte(record, PaperByte::PaperDraw, PaperDrawByte(entry.paperDraw));
    PutPaperByte(record, PaperByte::PaperCut, entry.paperCut);
    PutPaperByte(record, PaperByte::PlatenGap, entry.platenGap);
    PutPaperByte(record, PaperByte::Roller, entry.roller);
}

int SampleGroupSize(int paperDimension) {
    // 2600 gives 2 and 3999 gives 3; 1300 or less, including zero and negatives, gives 1.
    return paperDimension <= kSampleGroupWidth ? 1 : paperDimension / kSampleGroupWidth;
}

SampleRun PlanSampleRun(int pages, int qualityClass, int groupSize, bool item205Bit3) {
    SampleRun run;
    if (pages <= 0) return run;
    // A group needs at least two pages: with groupSize 1, m % groupSize could never be 1, so no
    // group would open.
    const bool grouped = pages > 1 && qualityClass != kQualityClass1 && groupSize > 1;
    run.escBarAfter = qualityClass != kQualityClass1;
    run.groups = grouped ? (pages + groupSize - 1) / groupSize : 0;
    for (int m = 1; m <= pages; ++m) {
        SampleStep step;
        if (grouped) {
            step.group = (m - 1) / groupSize + 1;
            // Trace with 5 pages in groups of 2: pages 1 and 3 open a group and pages 2 and 4
            // close one. Page 5 starts a group but is the last page, so it closes instead.
            if (m % groupSize == 1 && m < pages)
                step.escBarBefore = kEscBarGroupOpen;
            else if (m % groupSize == 0 || m == pages)
                step.escBarBefore = kEscBarGroupClose;
        }
        // A single page keeps the driver's bit; in a longer run every page but the last has it
        // cleared, whatever the class.
        step.item205Bit3 = pages > 1 && m < pages ? false : item205Bit3;
        run.steps.push_back(step);
    }
    return run;
}

namespace {

struct Picture {
    // The info header handed to the device: built here, 40 bytes, no colour table,
    // whatever the file's own header claims.
    unsigned char info[kInfoHeader] = {};
    std::vector<unsigned char> pixels;  // bottom-up rows
    int width = 0, height = 0;
    std::size_t rowBytes = 0;
};

bool ReadPicture(Files& files, const std::string& path, Picture& picture) {
    OpenFile file(files.OpenRead(path));
    if (!file) return false;
    std::uint64_t size = 0;
    if (!files.FileSize(path, size)) return false;
    BitmapLayout layout;
    if (InspectBitmap(file.get(), size, layout) != 0) return false;
    // The offset is at most 0x7FFFFFFF, so the cast to long keeps its value.
    if (std::fseek(file.get(), static_cast<long>(layout.pixelOffset), SEEK_SET) != 0) return false;
    picture.width = layout.width;
    picture.height = layout.height;
    picture.rowBytes = layout.rowBytes;
    // Only the fields written here are non-zero, so the compression is 0 and the colour count is
    // 0.
    Put32(picture.info, kInfoHeader);                                  // biSize
    Put32(picture.info + 4, static_cast<std::uint32_t>(layout.width));  // biWidth
    Put32(picture.info + 8, static_cast<std::uint32_t>(layout.height));  // biHeight, set per band
    picture.info[12] = 1;                                              // biPlanes
    picture.info[14] = 24;                                             // biBitCount; BI_RGB, no colours
    picture.pixels.resize(static_cast<std::size_t>(layout.pixelBytes));
    return std::fread(picture.pixels.data(), 1, picture.pixels.size(), file.get()) == picture.pixels.size();
}

// A positive height keeps the rows bottom-up for the device.
void SetInfoHeight(unsigned char* info, int rows) { Put32(info + 8, static_cast<std::uint32_t>(rows)); }

}  // namespace

bool DrawSamplePageContent(PageSurface& surface, Files& files, const FontDescription& baseFont,
                           const std::string& picturePath, const SampleCaption& caption) {
    const int width = surface.PrintableWidth();
    const int dpiX = surface.PixelsPerInchX();
    const int dpiY = surface.PixelsPerInchY();
    // Picture pixels are 1/360 inch, so each one covers dpi/360 device pixels: 720 dpi gives 2.0.
    const float scaleX = static_cast<float>(dpiX) * 0.0027777778f;
    const float scaleY = static_cast<float>(dpiY) * 0.0027777778f;
    // 11 and 10 points in device rows; at 360 dpi that is 55 and 50.
    const int rowHeight = MulDiv(11, dpiY, 72);
    const int plainHeight = MulDiv(10, dpiY, 72);
    int x = 0, y = 13;
    for (std::size_t i = 0; i < caption.lines.size(); ++i) {
        FontDescription font = baseFont;
        const bool bold = static_cast<int>(i) == caption.bold;
        font.height = bold ? -rowHeight : -plainHeight;
        font.weight = bold ? 700 : 400;
        if (!surface.UseFont(font)) return false;
        const std::string& text = caption.lines[i];
        const int textWidth = surface.TextWidth(text);
        // Lines run left to right 50 units apart and wrap to a new row when the next one would
        // reach the printable width.
        if (x + textWidth >= width) {
            y += rowHeight + 13;
            x = 0;
        }
        if (surface.DrawTextLine(text, {x, y, width, y + rowHeight}) == 0) return false;
        x += textWidth + 50;
    }
    const int top = y + rowHeight + 13 + MulDiv(5, dpiY, 72);

    Picture picture;
    if (!ReadPicture(files, picturePath, picture)) return false;
    const int rows = picture.height;
    const int tileWidth = static_cast<int>(static_cast<float>(picture.width) * scaleX);
    // Tiles advance by the picture width plus 5 picture pixels: at scale 2, a 4060-wide picture
    // gives tiles 8120 wide every 8130 units.
    const int step = static_cast<int>(static_cast<float>(picture.width + 5) * scaleX);
    if (step <= 0) return false;  // a page of endless tiles
    // band only shrinks, by halving or by the final clamp, so later tiles keep the smallest size
    // the surface accepted.
    int band = rows, done = 0;
    while (done < rows) {
        const unsigned char* first = picture.pixels.data() + static_cast<std::size_t>(done) * picture.rowBytes;
        // A tile is drawn at every left up to and including the printable width, so the last tile
        // may run past the edge.
        for (int left = 0; left <= width;) {
            SetInfoHeight(picture.info, band);
            // Rows count from the bottom, so a band's top lies rows - band - done rows below the
            // picture's top. Example: 1190 rows in bands of 595 put the first band 595 rows down
            // and the second at the top.
            const Rect destination{left, top + static_cast<int>(static_cast<float>(rows - band - done) * scaleY),
                                   left + tileWidth,
                                   top + static_cast<int>(static_cast<float>(rows - band - done) * scaleY) +
                                       static_cast<int>(static_cast<float>(band) * scaleY)};
            // A refused band is retried at the same left with half the rows; a refused single row
            // ends the drawing.
            if (surface.StretchPicture(picture.info, sizeof picture.info, first, picture.width, band, destination) ==
                0) {
                if (band == 1) return false;
                band /= 2;
                continue;
            }
            left += step;
        }
        done += band;
        // Clamps the last band to the rows left: 1190 rows in bands of 400 end with a band of 390.
        if (band + done > rows) band = rows - done;
    }
    return true;
}

int DrawSamplePage(PrintSurface& surface, Files& files, const FontDescription& baseFont,
                   const std::string& picturePath, const SampleCaption& caption) {
    const int started = surface.StartDocument(caption.BoldLine());
    // A document that did not start printed nothing: never 0, which means a whole page.
    if (started <= 0) return started < 0 ? started : -1;
    // Short-circuit: EndPage runs only after the page started and was drawn; any false aborts the
    // document.
    const bool drawn = surface.StartPage() && DrawSamplePageContent(surface, files, baseFont, picturePath, caption) &&
                       surface.EndPage();
    if (!drawn) {
        surface.AbortDocument();
        return -1;
    }
    // An EndDocument result of zero or less turns a fully drawn page into -1.
    return surface.EndDocument() > 0 ? 0 : -1;
}

void WaitForQueuedDocument(Platform& platform, const std::string& printer, const std::string& document,
                           const QueueWaitLimits& limits) {
    Spooler& spooler = platform.spooler;
    Clock& clock = platform.clock;
    const Handle handle = spooler.OpenPrinter(printer);
    if (!handle) return;
    const std::uint64_t began = clock.NowMs();
    // Starting as empty, with the timer at the call's start, means a queue that never fills ends
    // the wait once emptyQueueMs has passed.
    std::uint64_t emptySince = began;
    bool empty = true;
    std::vector<std::string> names;
    for (;;) {
        if (!spooler.ListJobDocuments(handle, 16, names)) break;
        bool found = false;
        for (const std::string& name : names) found |= name == document;
        if (found) break;
        const std::uint64_t now = clock.NowMs();
        if (names.empty()) {
            // The empty timer restarts only when the queue turns from holding jobs to empty.
            if (!empty) emptySince = now;
            empty = true;
            if (now - emptySince > limits.emptyQueueMs) break;
        } else {
            empty = false;
        }
        if (now - began > limits.totalMs) break;
        // Input made during the wait is dropped and paint messages are dispatched; the half-second
        // sleep sets the polling rate.
        platform.pump.DiscardInput();
        platform.pump.DispatchPaint();
        clock.Sleep(500);
    }
    // Every break leads here, so the handle opened above is always closed.
    spooler.ClosePrinter(handle);
}

}  // namespace trelwick
