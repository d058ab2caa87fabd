// What a sample page is drawn on: a printer's device context (PrintSurface) or a picture
// for the screen (PageImage). The drawing is the same on both; it works in the surface's
// own pixels.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Types.h"

namespace trelwick {

class PageSurface {
public:
    virtual ~PageSurface() = default;
    // Printable width in device pixels, and pixels per inch across and down.
    virtual int PrintableWidth() = 0;
    virtual int PixelsPerInchX() = 0;
    virtual int PixelsPerInchY() = 0;
    // Makes a font from the record and uses it for the following text; false when
    // it cannot be made.
    virtual bool UseFont(const FontDescription& font) = 0;
    // Width of one line of text in the current font.
    virtual int TextWidth(const std::string& text) = 0;
    // One line, bottom-aligned in the rectangle, not clipped, on a transparent
    // background; the height of the drawn text, 0 on failure.
    virtual int DrawTextLine(const std::string& text, const Rect& rect) = 0;
    // Stretches a bottom-up 24-bit picture (info block: info header and colour table, with
    // the header's height already set to the rows given) onto the destination, copying
    // directly. The scan lines copied; 0 when the device refused.
    virtual int StretchPicture(const unsigned char* infoBlock, std::size_t infoSize, const unsigned char* rows,
                               int width, int height, const Rect& destination) = 0;
};

// A printer's page as its device context has it: the printable area in device pixels and
// the pixels per inch.
struct PageGeometry {
    int width = 0;
    int height = 0;
    int dpiX = 0;
    int dpiY = 0;
    bool IsValid() const { return width > 0 && height > 0 && dpiX > 0 && dpiY > 0; }
    friend bool operator==(const PageGeometry&, const PageGeometry&) = default;
};

// A page drawn for the screen: it takes the drawing in the page's own pixels (its
// geometry as the printer has it) and keeps it scaled down into a picture of a given
// size, white where nothing was drawn.
class PageImage : public PageSurface {
public:
    // The picture, for Canvas::DrawBitmap; the image owns it. Drawing ends with the first
    // call: what is drawn after it may not show.
    virtual Handle Picture() = 0;
};

}  // namespace trelwick
