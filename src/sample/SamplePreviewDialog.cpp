/*
 * Shows, one page at a time, the pages a sample print would make, taken from a SamplePreview built
 * beforehand. Show renders the chosen page into image_ at the size PageRect fits into the page
 * area, then updates the page number, tried value, group and caption texts and the Previous/Next
 * buttons. OnPaint draws that image, or a white sheet when there is none, with a dark edge on a
 * shadow background. The note control is visible only when the page geometry could not be read
 * from the printer.
 */
#include "sample/SamplePreviewDialog.h"

#include <algorithm>
#include <initializer_list>

#include "base/TextCatalog.h"
#include "resources/SamplePreviewIds.h"

namespace trelwick {

namespace {

constexpr Size kClientSize{640, 480};
// The page area is 616 by 330 pixels.
constexpr Rect kPageArea{12, 32, 628, 362};
// Room between the page area's edge and the page.
constexpr int kPageMargin = 6;

// The texts of the controls.
constexpr int kTextNote = 50706;
constexpr int kTextPrevious = 50703;
constexpr int kTextNext = 50704;
constexpr int kTextCancel = 50705;

constexpr PageControl kControls[] = {
    {IDC_PREVIEW_PAGE_NUMBER, {12, 10, 112, 26}, kNoText},
    {IDC_PREVIEW_TRIED, {118, 10, 470, 26}, kNoText},
    {IDC_PREVIEW_GROUP, {476, 10, 628, 26}, kNoText},
    {IDC_PREVIEW_PAGE, kPageArea, kNoText},
    {IDC_PREVIEW_CAPTION, {12, 370, 628, 420}, kNoText},
    {IDC_PREVIEW_NOTE, {12, 424, 628, 440}, kTextNote},
    {IDC_PREVIEW_PREVIOUS, {12, 448, 112, 470}, kTextPrevious},
    {IDC_PREVIEW_NEXT, {118, 448, 218, 470}, kTextNext},
    {kIdCancel, {540, 448, 628, 470}, kTextCancel},
};

constexpr int kTextCaption = 50700;
// "Page %1 of %2", "Printed in group %1 of %2".
constexpr int kTextPageNumber = 50701;
constexpr int kTextGroup = 50702;
// The font of the tried value's line: bold, as on the paper.
constexpr int kFontTriedLine = 50707;

// The text with "%1", "%2" ... replaced by the numbers in order.
std::string Filled(std::string text, std::initializer_list<int> numbers) {
    // Every occurrence of each mark is replaced, so Filled("Page %1 of %2", {3, 5}) gives "Page 3
    // of 5".
    int index = 1;
    for (int number : numbers) {
        const std::string mark = "%" + std::to_string(index++);
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.replace(at, mark.size(), std::to_string(number));
    }
    return text;
}

std::string JoinedLines(const SampleCaption& caption) {
    std::string text;
    // The lines are joined by single spaces, with no space before the first.
    for (const std::string& line : caption.lines) text += (text.empty() ? "" : " ") + line;
    return text;
}

}  // namespace

SamplePreviewDialog::SamplePreviewDialog(PageContext& context, SamplePreview preview)
    : ModalDialog(context), preview_(std::move(preview)) {}

int SamplePreviewDialog::TemplateId() const { return IDD_SAMPLE_PREVIEW; }
int SamplePreviewDialog::CaptionText() const { return kTextCaption; }
std::span<const PageControl> SamplePreviewDialog::Controls() const { return kControls; }
Size SamplePreviewDialog::ClientSize() const { return kClientSize; }

bool SamplePreviewDialog::OnInit() {
    if (!ModalDialog::OnInit()) return false;
    // With no pages there is nothing to show, so initialisation reports failure.
    if (preview_.pages.empty()) return false;
    GetDialog().ShowControl(IDC_PREVIEW_NOTE, !preview_.pageKnown);
    GetDialog().SetFont(IDC_PREVIEW_TRIED, context_.catalog.GetFont(kFontTriedLine));
    Show(0);
    return true;
}

bool SamplePreviewDialog::OnCommand(int id, int code) {
    if ((id == IDC_PREVIEW_PREVIOUS || id == IDC_PREVIEW_NEXT) && code == kButtonClicked) {
        // Show ignores an index outside the pages, so pressing a button at either end does
        // nothing.
        Show(shown_ + (id == IDC_PREVIEW_NEXT ? 1 : -1));
        return true;
    }
    return ModalDialog::OnCommand(id, code);
}

void SamplePreviewDialog::OnClose() {
    // Closing the window ends the dialog as Cancel does.
    GetDialog().End(kIdCancel);
}

Rect SamplePreviewDialog::PageRect() const {
    const PageGeometry& page = preview_.page;
    // The room is the page area less the margin on each side, 604 by 318 pixels.
    const int roomWidth = kPageArea.Width() - 2 * kPageMargin;
    const int roomHeight = kPageArea.Height() - 2 * kPageMargin;
    // The page's size in inches decides its shape, whatever its pixels per inch.
    const double inchesWide = static_cast<double>(page.width) / page.dpiX;
    const double inchesHigh = static_cast<double>(page.height) / page.dpiY;
    // The smaller scale makes the page fit both ways. For example, a page 8 in wide and 6 in high
    // gives min(75.5, 53) = 53, so it is drawn 424 by 318 at left 108 and top 38.
    const double scale = std::min(roomWidth / inchesWide, roomHeight / inchesHigh);
    // The clamp keeps each side at least one pixel and never larger than the room.
    const int width = std::clamp(static_cast<int>(inchesWide * scale), 1, roomWidth);
    const int height = std::clamp(static_cast<int>(inchesHigh * scale), 1, roomHeight);
    const int left = kPageArea.left + (kPageArea.Width() - width) / 2;
    const int top = kPageArea.top + (kPageArea.Height() - height) / 2;
    return {left, top, left + width, top + height};
}

void SamplePreviewDialog::Show(int index) {
    const int count = static_cast<int>(preview_.pages.size());
    // Asking for the page already shown does nothing, so nothing is redrawn.
    if (index < 0 || index >= count || index == shown_) return;
    shown_ = index;
    const SamplePreviewPage& page = preview_.pages[static_cast<std::size_t>(index)];
    {
        WaitCursor cursor(context_.platform.desktop);
        const Rect area = PageRect();
        // The old image is released before the new one is made. When creation fails, image_ stays
        // empty and OnPaint draws a white sheet.
        image_.reset();
        image_ = context_.platform.desktop.CreatePageImage(preview_.page, {area.Width(), area.Height()});
        if (image_)
            DrawSamplePageContent(*image_, context_.platform.files, context_.catalog.BaseFontDescription(),
                                  preview_.picture, page.caption);
    }
    const TextCatalog& catalog = context_.catalog;
    // The page number shown starts at 1.
    GetDialog().SetText(IDC_PREVIEW_PAGE_NUMBER, Filled(catalog.GetText(kTextPageNumber), {index + 1, count}));
    GetDialog().SetText(IDC_PREVIEW_TRIED, page.caption.BoldLine());
    GetDialog().SetText(IDC_PREVIEW_GROUP,
                     page.group > 0 ? Filled(catalog.GetText(kTextGroup), {page.group, preview_.groups}) : "");
    GetDialog().SetText(IDC_PREVIEW_CAPTION, JoinedLines(page.caption));
    // A button that goes grey gives the focus to the other one.
    const int focused = GetDialog().FocusedControl();
    GetDialog().EnableControl(IDC_PREVIEW_PREVIOUS, index > 0);
    GetDialog().EnableControl(IDC_PREVIEW_NEXT, index + 1 < count);
    // Focus moves only when it was on the button just greyed out; with a single page it goes to
    // Cancel.
    if (focused == IDC_PREVIEW_NEXT && index + 1 == count) GetDialog().SetFocus(count > 1 ? IDC_PREVIEW_PREVIOUS : kIdCancel);
    if (focused == IDC_PREVIEW_PREVIOUS && index == 0) GetDialog().SetFocus(count > 1 ? IDC_PREVIEW_NEXT : kIdCancel);
    // Invalidating the page area makes OnPaint draw the new image.
    GetDialog().Drawing().InvalidateArea(kPageArea);
}

void SamplePreviewDialog::OnPaint(Canvas& canvas) {
    // The whole area is filled first, so no part of a previous, differently shaped page is left
    // behind.
    canvas.FillRect(kPageArea, canvas.GetSystemColor(SystemColor::Shadow));
    const Rect page = PageRect();
    if (image_)
        canvas.DrawBitmap(image_->Picture(), page.left, page.top);
    else
        canvas.FillRect(page, Rgb(255, 255, 255));
    // A dark edge around the sheet.
    const Color edge = canvas.GetSystemColor(SystemColor::DarkShadow);
    // The four lines run one pixel outside the left and top edges and along the right and bottom,
    // framing the image.
    canvas.DrawLine(page.left - 1, page.top - 1, page.right, page.top - 1, edge);
    canvas.DrawLine(page.right, page.top - 1, page.right, page.bottom, edge);
    canvas.DrawLine(page.right, page.bottom, page.left - 1, page.bottom, edge);
    canvas.DrawLine(page.left - 1, page.bottom, page.left - 1, page.top - 1, edge);
}

}  // namespace trelwick
