// The sample picture as the user may put it beside the program: any bytes. The sample
// dialogs check it, then read it to draw a page; whatever the file, both answer (the
// check 0, -1 or -2; the page drawn or not) without reading outside it or taking more
// memory than the file could fill.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "driver/SamplePrint.h"
#include "platform/PrintSurface.h"

namespace {

using namespace trelwick;

// A device that takes every page, and picture bands of at most `rows` rows.
class Surface final : public PrintSurface {
public:
    explicit Surface(int rows) : rows_(rows) {}
    int PrintableWidth() override { return 720; }
    int PixelsPerInchX() override { return 360; }
    int PixelsPerInchY() override { return 360; }
    int StartDocument(const std::string&) override { return 1; }
    bool StartPage() override { return true; }
    bool EndPage() override { return true; }
    int EndDocument() override { return 1; }
    void AbortDocument() override {}
    bool UseFont(const FontDescription&) override { return true; }
    int TextWidth(const std::string& text) override { return static_cast<int>(text.size()) * 20; }
    int DrawTextLine(const std::string&, const Rect&) override { return 40; }
    int StretchPicture(const unsigned char* info, std::size_t infoSize, const unsigned char* rows, int width, int height,
                       const Rect&) override {
        if (info == nullptr || infoSize < 40 || rows == nullptr || width <= 0 || height <= 0) std::abort();
        // Touch the band's first and last byte: they must be inside the picture read.
        const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        volatile unsigned char sum = static_cast<unsigned char>(rows[0] + rows[rowBytes * static_cast<std::size_t>(height) - 1]);
        (void)sum;
        return height <= rows_ ? height : 0;
    }

private:
    int rows_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::MemoryFiles files(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    const int check = CheckSampleBitmap(files, "C:\\Program\\Sample.bmp");
    if (check != 0 && check != -1 && check != -2) std::abort();
    Surface surface(data[0] % 8 + 1);
    SampleCaption caption;
    caption.lines = {"Media=Plain,", "Feed=5"};
    const int drawn = DrawSamplePage(surface, files, FontDescription{}, "C:\\Program\\Sample.bmp", caption);
    if (drawn != 0 && drawn != -1) std::abort();
    return 0;
}
