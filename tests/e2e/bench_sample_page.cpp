// Renders and spools sample pages through a printer's own driver, as the sample dialogs
// do, and prints the time each page took from the start of the document until the
// spooler had all of it.
// Usage: bench_sample_page.exe <printer> <picture> <pages>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/SamplePrint.h"
#include "win32/Win32Platform.h"

// Exits with 2 on a usage error, and with 1 on an unknown printer, a failed device context or a
// page whose drawing result is not 0. Otherwise it exits with 0.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_sample_page <printer> <picture> <pages>\n");
        return 2;
    }
    trelwick::win32::Win32Platform platform(GetModuleHandleA(nullptr));
    trelwick::Platform& p = platform.Get();
    const std::string printer = argv[1];
    std::string driver;
    // If several records share the name, the last one's driver wins. With no match the driver
    // stays empty.
    for (const auto& record : p.spooler.EnumeratePrinters())
        if (record.printerName == printer) driver = record.driverName;
    if (driver.empty()) {
        std::fprintf(stderr, "no printer %s\n", printer.c_str());
        return 1;
    }
    // Read once and reused for every page.
    const std::vector<unsigned char> devMode = p.spooler.ReadDevMode(0, printer);
    trelwick::FontDescription font{};
    font.height = -12;
    std::strcpy(font.face, "Arial");
    trelwick::SampleCaption caption;
    caption.lines = {"Media Type=Plain,", "Thickness=2,", "Platen Gap=Standard,", "Paper Feed Adjustment=0,",
                     "Drying Time=0,", "Cut=Normal Cut,", "Roller=Standard,", "Paper Draw=Standard"};
    caption.bold = 3;
    // A non-numeric page count gives 0, so no page is printed and the program exits with 0.
    const int pages = std::atoi(argv[3]);
    for (int i = 0; i < pages; ++i) {
        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        // The clock starts before the surface is created, so creating the device context is
        // included in each page's time.
        QueryPerformanceCounter(&start);
        auto surface = p.spooler.CreatePrintSurface(driver, printer, devMode);
        if (!surface) {
            std::fprintf(stderr, "no device context for %s\n", printer.c_str());
            return 1;
        }
        const int result = trelwick::DrawSamplePage(*surface, p.files, font, argv[2], caption);
        // The surface is destroyed before the clock stops, so whatever its teardown does is
        // counted in the page's time.
        surface.reset();
        QueryPerformanceCounter(&end);
        const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
        std::printf("page %d: result %d, %.0f ms\n", i + 1, result, ms);
        std::fflush(stdout);
        // The first failing page stops the run, after its line has been printed.
        if (result != 0) return 1;
    }
    return 0;
}
