// The preview of a sample print (dialog 162): the pages a press of "Sample Print" would
// print, one at a time, each drawn by the page drawing of the print into a picture scaled
// to fit, with its number, the tried value's line (bold), its group and its caption lines;
// Previous and Next step through them. Nothing reaches the printer or the spooler.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "driver/SamplePrint.h"
#include "platform/PageSurface.h"
#include "ui/ModalDialog.h"

namespace trelwick {

// One page as the print would make it.
struct SamplePreviewPage {
    int value = 0;
    SampleCaption caption;
    // Its group, from 1; 0 when the pages are not grouped.
    int group = 0;
};

// The pages of one print, and what they are drawn with.
struct SamplePreview {
    std::vector<SamplePreviewPage> pages;
    int groups = 0;
    // The printer's page; when it could not be read, a stand-in page (pageKnown false).
    PageGeometry page;
    bool pageKnown = false;
    std::string picture;
};

// A4 at 360 pixels per inch: the page shown when the printer's cannot be read.
inline constexpr PageGeometry kStandInPage{2976, 4209, 360, 360};

class SamplePreviewDialog final : public ModalDialog {
public:
    SamplePreviewDialog(PageContext& context, SamplePreview preview);

    int TemplateId() const override;
    bool OnCommand(int id, int code) override;
    void OnClose() override;
    void OnPaint(Canvas& canvas) override;

    // The page shown (from 0).
    int Shown() const { return shown_; }
    const SamplePreview& Preview() const { return preview_; }

private:
    int CaptionText() const override;
    std::span<const PageControl> Controls() const override;
    Size ClientSize() const override;
    std::string LogName() const override { return "sample preview"; }
    bool OnInit() override;

    void Show(int index);
    // Where the shown page lies in the client area: the page's shape, as large as the
    // page area holds, centred in it.
    Rect PageRect() const;

    SamplePreview preview_;
    int shown_ = -1;
    std::unique_ptr<PageImage> image_;
};

}  // namespace trelwick
