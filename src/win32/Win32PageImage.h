// The screen picture of a sample page for the preview: a memory bitmap the page is drawn
// into in its own pixels, scaled by the device context's mapping to the picture's size.
#pragma once

#include <memory>

#include "platform/PageSurface.h"

namespace trelwick::win32 {

// nullptr when the geometry or the size is empty or the bitmap cannot be made.
std::unique_ptr<PageImage> CreateWin32PageImage(const PageGeometry& page, Size pixels);

}  // namespace trelwick::win32
