// A device context as painting and owner-drawn items need it.
#pragma once

#include "platform/Types.h"

namespace trelwick {

class Canvas {
public:
    virtual ~Canvas() = default;
    // Draws one image of an image list with its mask.
    virtual void DrawImage(Handle imageList, int index, int x, int y) = 0;
};

}  // namespace trelwick
