// A printer device context as the sample pages need it: one document of pages, on which
// the page is drawn as on any PageSurface (text in fonts made from a font record, bands of
// a 24-bit picture stretched onto the page).
#pragma once

#include <string>

#include "platform/PageSurface.h"

namespace trelwick {

class PrintSurface : public PageSurface {
public:
    // A document with the name, no output file and no data type: the spooler's job id
    // (greater than 0), or 0 or less when the document could not be started.
    virtual int StartDocument(const std::string& name) = 0;
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;
    // The result of ending the document (greater than 0 on success).
    virtual int EndDocument() = 0;
    // Throws the started document away: nothing of it reaches the printer.
    virtual void AbortDocument() = 0;
};

}  // namespace trelwick
