// A printer device context as the sample pages need it: one document of pages, text in
// fonts made from a font record, and bands of a 24-bit picture stretched onto the page.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Types.h"

namespace trelwick {

class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    // Printable width in device pixels, and pixels per inch across and down.
    virtual int PrintableWidth() = 0;
    virtual int PixelsPerInchX() = 0;
    virtual int PixelsPerInchY() = 0;
    // A document with the name, no output file and no data type: the spooler's job id
    // (greater than 0), or 0 or less when the document could not be started.
    virtual int StartDocument(const std::string& name) = 0;
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;
    // The result of ending the document (greater than 0 on success).
    virtual int EndDocument() = 0;
    // Throws the started document away: nothing of it reaches the printer.
    virtual void AbortDocument() = 0;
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

}  // namespace trelwick
