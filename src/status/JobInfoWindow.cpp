#include "status/JobInfoWindow.h"

#include "base/ControlTable.h"
#include "base/TextCatalog.h"
#include "resources/JobInfoWindowIds.h"
#include "resources/MainWindowIds.h"

namespace trelwick {

namespace {

constexpr int kTextTitle = 60200;
// Placed by Layout, which follows the window's size.
constexpr PageControl kControls[] = {{IDC_JOB_INFO_LABEL, {}, 60201}, {kIdCancel, {}, 60250}};

// The label and the Close button sit in a band above the text.
constexpr int kBandHeight = 28;

}  // namespace

JobInfoWindow::JobInfoWindow(PageContext& context) : context_(context), edit_(context.catalog) {}

JobInfoWindow::~JobInfoWindow() { Destroy(); }

int JobInfoWindow::TemplateId() const { return IDD_JOB_INFO; }

bool JobInfoWindow::Create(Handle parent) {
    if (dialog_) return true;
    return context_.platform.desktop.CreateModeless(*this, parent) != 0 && dialog_ != nullptr;
}

void JobInfoWindow::Destroy() {
    if (dialog_) context_.platform.desktop.DestroyWindow(dialog_->Window());
}

bool JobInfoWindow::OnInit(Dialog& dialog) {
    dialog_ = &dialog;
    TextCatalog& catalog = context_.catalog;
    dialog.SetIcon(IDI_MAIN_ICON);
    dialog.SetCaption(catalog.GetText(kTextTitle));
    ApplyControls(dialog, catalog, kControls);
    edit_.Attach(dialog, IDC_JOB_INFO_TEXT);
    edit_.SetText({});
    Layout(dialog.ClientArea());
    return true;
}

void JobInfoWindow::Layout(const Rect& client) {
    if (!dialog_) return;
    const int left = client.left, top = client.top, right = client.right, bottom = client.bottom;
    dialog_->MoveControl(IDC_JOB_INFO_TEXT, {left, top + kBandHeight, left + right, top + bottom});
    dialog_->MoveControl(IDC_JOB_INFO_LABEL, {left + 10, top + 2, left + 10 + (right - 85), top + 25});
    dialog_->MoveControl(kIdCancel, {right - 70, top + 2, right - 5, top + 25});
}

void JobInfoWindow::SetText(const std::string& text) { edit_.SetText(text); }

void JobInfoWindow::Present(Handle over) {
    if (!dialog_) return;
    if (!dialog_->IsVisible()) dialog_->CenterOver(over);
    dialog_->Show(true);
    dialog_->SetFocus(0);
}

void JobInfoWindow::Hide() {
    if (dialog_) dialog_->Show(false);
}

bool JobInfoWindow::OnCommand(int id, int /*code*/) {
    switch (id) {
        case kIdCancel:  // Close, or Esc
            Hide();
            return true;
        case kIdOk:  // Enter closes nothing here
            return true;
        case ID_JOB_INFO_COPY:
            if (edit_.HasSelection()) edit_.CopySelection();
            return true;
        default:
            return false;
    }
}

void JobInfoWindow::OnClose() { Hide(); }

// The text is read-only to the keyboard: every key aimed at it stops here.
bool JobInfoWindow::OnControlKeyDown(int id, int /*key*/) { return id == edit_.Id(); }

bool JobInfoWindow::OnMinimumSize(int& width, int& height) {
    width = kMinimumWidth;
    height = kMinimumHeight;
    return true;
}

void JobInfoWindow::OnSize(int width, int height) {
    Layout({0, 0, width, height});
    // The band above the text moves with the right edge: paint all of it again, not only
    // the part the size change uncovered.
    if (dialog_) dialog_->Invalidate(0);
}

void JobInfoWindow::OnControlRightClick(int id, Point at) {
    if (id == edit_.Id()) edit_.OnRightButtonUp(at);
}

void JobInfoWindow::OnDestroy() {
    edit_.Detach();
    dialog_ = nullptr;
}

}  // namespace trelwick
