// Dialog 147: a borderless picture with one or two lines of text over it. Run modally
// it shows the program's version; created modeless it is the start-up picture.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Dialog.h"
#include "platform/OwnedHandle.h"
#include "ui/PageContext.h"

namespace trelwick {

// "%s %x.%02x" of the name and the file version: MS + (LS >> 16), shown as its high and
// low 16 bits in hexadecimal, so 2.1.0.0 reads 2.01 and 2.0.10.0 reads 2.0a.
std::string VersionLine(const std::string& name, std::uint32_t ms, std::uint32_t ls);

class VersionDialog : public DialogPage {
public:
    explicit VersionDialog(PageContext& context) : context_(context) {}

    // The version display, modal over owner.
    void ShowVersion(Handle owner);

    int TemplateId() const override;
    bool OnInit(Dialog& dialog) override;
    bool OnCommand(int id, int code) override;
    void OnPaint(Canvas& canvas) override;
    void OnLeftButtonDown() override;
    void OnDestroy() override;

    Handle Window() const { return dialog_ ? dialog_->Window() : 0; }

private:
    struct Line {
        std::string text;
        Handle font = 0;
        Rect rect{};
    };

    PageContext& context_;
    bool versionMode_ = false;
    Dialog* dialog_ = nullptr;
    OwnedBitmap picture_;
    Line lines_[2];
    int lineCount_ = 0;
};

}  // namespace trelwick
