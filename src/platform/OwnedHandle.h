// Scope types for the window system's objects that the core loads: each handle has one
// owner, which frees it exactly once, through the Desktop that made it.
#pragma once

#include <utility>

#include "platform/Desktop.h"

namespace trelwick {

// Free is the Desktop member that frees the handle; Reset calls it through the stored Desktop
// pointer.
template <void (Desktop::*Free)(Handle)>
class DesktopOwned {
public:
    DesktopOwned() = default;
    DesktopOwned(Desktop& desktop, Handle handle) : desktop_(&desktop), handle_(handle) {}
    ~DesktopOwned() { Reset(); }
    // The source is left holding 0, so only this object frees the handle; the Desktop pointer is
    // copied and stays set in the source.
    DesktopOwned(DesktopOwned&& other) noexcept
        : desktop_(other.desktop_), handle_(std::exchange(other.handle_, 0)) {}
    DesktopOwned& operator=(DesktopOwned&& other) noexcept {
        if (this != &other) {
            // Frees the handle held now before taking the other's; the self-check keeps a
            // self-move from freeing the handle it would then keep.
            Reset();
            desktop_ = other.desktop_;
            handle_ = std::exchange(other.handle_, 0);
        }
        return *this;
    }
    DesktopOwned(const DesktopOwned&) = delete;
    DesktopOwned& operator=(const DesktopOwned&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }
    // Frees only when a handle and a Desktop are both set, so a default-made object never frees.
    // Zeroing the handle makes a later Reset or the destructor do nothing.
    void Reset() {
        if (handle_ && desktop_) (desktop_->*Free)(handle_);
        handle_ = 0;
    }

private:
    Desktop* desktop_ = nullptr;
    Handle handle_ = 0;
};

using OwnedBitmap = DesktopOwned<&Desktop::FreeBitmap>;
using OwnedImageList = DesktopOwned<&Desktop::DestroyImageList>;
using OwnedFont = DesktopOwned<&Desktop::FreeFont>;

// A failed load (0) gives an empty owner whose bool is false.
inline OwnedBitmap LoadOwnedBitmap(Desktop& desktop, int bitmapId) {
    return OwnedBitmap(desktop, desktop.LoadBitmap(bitmapId));
}

inline OwnedImageList LoadOwnedImageList(Desktop& desktop, int bitmapId, int imageWidth, int count,
                                         bool maskMagenta) {
    return OwnedImageList(desktop, desktop.LoadImageList(bitmapId, imageWidth, count, maskMagenta));
}

}  // namespace trelwick
