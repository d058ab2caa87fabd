// End-to-end check of QSSET32.DLL with the program's own driver code, on the real
// spooler and registry (Wine or Windows):
//
//   driver_settings_check folder PRINTER            prints the folder the library must be in
//   driver_settings_check check PRINTER SETTINGS    loads it, lists the media, sets and reads back
//
// SETTINGS is the program's settings folder (for Media.ini). Exit code 0 when all holds.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/DriverContext.h"
#include "driver/DriverMediaList.h"
#include "driver/DriverSettingsLibrary.h"
#include "paper/MediaTable.h"
#include "win32/Win32Platform.h"

using namespace trelwick;

namespace {

// Counts the failed expectations of one Check run, and that count decides its exit code.
int g_failures = 0;

// Prints one line per expectation and keeps going after a failure, so a single run reports every
// check.
void Expect(bool holds, const char* what) {
    std::printf("%s: %s\n", holds ? "ok  " : "FAIL", what);
    if (!holds) ++g_failures;
}

// Runs all expectations in order and returns 1 if any failed, 0 if none did; the first context
// must finish writing before the second opens, because the second only reads back.
int Check(const std::string& printer, const std::string& settings) {
    win32::Win32ModuleLoader loader;
    win32::Win32Spooler spooler;
    win32::Win32Files files;

    // The port comes from an exact name match in the spooler's list; if there is no match it stays
    // empty and the calls below get an empty port.
    std::string port;
    for (const PrinterRecord& record : spooler.EnumeratePrinters())
        if (record.printerName == printer) port = record.portName;
    Expect(!port.empty(), "the printer is installed");

    MediaTable table;
    table.Load(files, settings);
    Expect(table.IsValid(), "Media.ini is read");

    DriverSettingsLibrary library(loader, spooler);
    Expect(library.Load(printer), "QSSET32.DLL loads from the driver's folder with all eleven entries");
    // The stored document properties are handed to both contexts; an empty buffer is reported, but
    // the run goes on.
    const std::vector<unsigned char> devMode = spooler.ReadDevMode(0, printer);
    Expect(!devMode.empty(), "the printer has document properties");

    // The media list, as the pages take it.
    int known = 0, unknown = 0;
    // Ends up holding the last listed media that Media.ini knows, or 0 if the list holds none; it
    // is the fallback when the chosen media is not in the table.
    std::uint16_t other = 0;
    {
        DriverMediaList list(&library, printer, port);
        std::printf("driver media: %d\n", list.Count());
        for (int i = 0; i < list.Count(); ++i) {
            // IdOf answers -1 for an id that Media.ini does not hold.
            const bool listed = table.IdOf(list.IdAt(i)) != -1;
            (listed ? known : unknown) += 1;
            std::printf("  %3u %s%s\n", list.IdAt(i), list.NameAt(i).c_str(), listed ? "" : "  (not in Media.ini)");
            if (list.NameAt(i).empty()) Expect(false, "every media has a name");
        }
        Expect(known > 0 && unknown > 0, "the list holds media the table knows and media it does not");
        for (int i = 0; i < list.Count(); ++i)
            if (table.IdOf(list.IdAt(i)) != -1) other = list.IdAt(i);
    }

    // One context sets, a second one reads back.
    std::uint16_t media = 0;
    PaperSettingsRecord written{};
    {
        DriverContext context(&library, printer, port, &devMode);
        Expect(context.IsOpen(), "first context opens");
        // A media other than the current one is chosen so that the read-back shows a change: a
        // current 120 gives 110, and anything else gives 120.
        media = context.CurrentMedia() == 120 ? 110 : 120;
        if (table.IdOf(media) == -1) media = other;
        Expect(context.SetItem20() == 0, "item 20 is set");
        Expect(context.SetMedia(media, 2) == 0, "media is set (mode 2)");
        Expect(context.SetMedia(9999, 2) != 0, "an unknown media is refused");
        Expect(context.SetQualityMode2() == 0, "quality mode 2 is set");
        Expect(context.ClearItem204Bit1() == 0, "item 204 bit 1 is cleared");
        Expect(context.SetItem205Bit3(true) == 0, "item 205 bit 3 is set");
        // The width read here becomes the user paper's width, with the sample dimension as its
        // length; the second context checks that length through GetPaperDimension2.
        const int width = context.GetPaperDimension1();
        Expect(width > 0, "the paper has a width");
        Expect(context.SetUserPaperSize(width, context.SamplePaperDimension()) == 0, "user paper size is set");
        Expect(context.GetPaperSettings(written) == 0, "paper settings are read");
        // Each paper byte gets its own value, one of them negative, so a read-back that mixes up
        // or drops a field fails the comparison of the whole record.
        PutPaperByte(written, PaperByte::Density, -7);
        PutPaperByte(written, PaperByte::PaperFeed, 35);
        PutPaperByte(written, PaperByte::DryingTime, 12);
        PutPaperByte(written, PaperByte::Thickness, 4);
        PutPaperByte(written, PaperByte::PaperDraw, 30);
        PutPaperByte(written, PaperByte::PaperCut, 2);
        PutPaperByte(written, PaperByte::PlatenGap, 3);
        PutPaperByte(written, PaperByte::Roller, 1);
        Expect(context.SetPaperSettings(written) == 0, "paper settings are written");
    }
    {
        // The second context reads back what the first one set: the media, quality class 2 from
        // quality mode 2, bit 3 of item 205, the paper length and the paper record.
        DriverContext context(&library, printer, port, &devMode);
        Expect(context.IsOpen(), "second context opens");
        Expect(context.CurrentMedia() == media, "the media set before is current");
        Expect(context.GetQualityClass() == 2, "quality class 2");
        Expect(context.GetItem205Bit3() == 1, "item 205 bit 3 reads back");
        Expect(context.GetPaperDimension2() == DriverContext::kSamplePaperDimension, "the paper length reads back");
        PaperSettingsRecord read{};
        Expect(context.GetPaperSettings(read) == 0 && read == written, "paper settings read back");
        const std::string ink = context.GetInkModeCode();
        Expect(ink == kInkModeCodeA || ink == kInkModeCodeB, "an ink mode code");
        std::printf("ink mode %s, default thickness %d\n", ink.c_str(), context.DefaultThickness(table));
        Expect(context.DefaultThickness(table) == table.DefaultThicknessOf(media, 1), "default thickness of class 2");
        // The check ends by going back to quality mode 1 and confirming that the class follows.
        Expect(context.SetQualityMode1() == 0 && context.GetQualityClass() == 1, "back to quality class 1");
    }

    // The document properties and the errors, straight through the binding.
    QsdmHandle handle = 0;
    Expect(library.Open(printer.c_str(), port.c_str(), 0, nullptr, &handle) == 0 && handle != 0, "plain open");
    // A null buffer asks only for the size, and the second call fills a buffer of that size.
    const std::int32_t size = library.GetDevMode(handle, nullptr);
    Expect(size >= static_cast<std::int32_t>(sizeof(DEVMODEA)), "document properties size");
    if (size > 0) {
        std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
        Expect(library.GetDevMode(handle, buffer.data()) != 0, "document properties written");
        const auto* mode = reinterpret_cast<const DEVMODEA*>(buffer.data());
        // The name is compared only up to CCHDEVICENAME - 1 characters, the most a DEVMODEA device
        // name holds before its terminating zero.
        Expect(std::string(reinterpret_cast<const char*>(mode->dmDeviceName)) == printer.substr(0, CCHDEVICENAME - 1),
               "they are the printer's");
    }
    // A zeroed 64-byte record serves the error cases: items 999 and 998 are unknown, and item 205
    // needs a header this record lacks.
    std::uint8_t record[64] = {};
    Expect(library.GetData(handle, 999, record) != 0, "an unknown item is an error");
    Expect(library.SetData(handle, 998, record) != 0, "an unknown item cannot be set");
    Expect(library.GetData(handle, kQsItemFlags205, record) != 0, "a record without its header is refused");
    // A range of one element of one byte is not the shape the media range item takes, so GetRange
    // must refuse it.
    QsMediaRangeRecord range{};
    range.count = 1;
    range.elementSize = 1;
    range.ids = record;
    Expect(library.GetRange(handle, kQsItemMediaRange, &range) != 0, "a range buffer of the wrong shape is refused");
    Expect(library.GetData(handle, kQsItemQualityMode, nullptr) != 0, "no record is an error");
    Expect(library.Close(handle) == 0, "close");
    // After a close, closing again or using the handle must fail, and so must a handle value that
    // Open never returned.
    Expect(library.Close(handle) != 0, "a closed handle is refused");
    Expect(library.GetData(handle, kQsItemQualityMode, record) != 0, "a stale handle is refused");
    Expect(library.GetData(0x1234, kQsItemQualityMode, record) != 0, "a made-up handle is refused");
    Expect(library.GetDevMode(0x1234, nullptr) == 0, "no document properties for a made-up handle");
    Expect(library.Open("No Such Printer", "", 0, nullptr, &handle) != 0, "no such printer");

    std::printf(g_failures ? "driver settings check: %d failed\n" : "driver settings check: passed\n", g_failures);
    return g_failures ? 1 : 0;
}

}  // namespace

// With folder, the 11 characters of QSSET32.DLL are cut from the path LibraryPath builds, which
// leaves the folder with its trailing separator; a bare file name means no driver folder, and the
// exit code is 1.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (argc == 3 && args[1] == "folder") {
        win32::Win32Spooler spooler;
        const std::string path = DriverSettingsLibrary::LibraryPath(spooler.DriverFilePath(args[2]));
        if (path == "QSSET32.DLL") return 1;  // no driver folder
        std::printf("%s\n", path.substr(0, path.size() - std::string("QSSET32.DLL").size()).c_str());
        return 0;
    }
    // Any other argument list prints the usage and exits with 2, which sets it apart from a failed
    // check's 1.
    if (argc == 4 && args[1] == "check") return Check(args[2], args[3]);
    std::fprintf(stderr, "usage: driver_settings_check folder PRINTER | check PRINTER SETTINGS\n");
    return 2;
}
