#include "status/JobInfoWindow.h"

#include "base/ControlTable.h"
#include "base/TextCatalog.h"
#include "resources/JobInfoWindowIds.h"
#include "resources/MainWindowIds.h"

namespace trelwick {

namespace {

constexpr int kTextTitle = 60200;
// Placed by Layout, which follows the window's size.
// The texts of the controls.
constexpr int kTextLabel = 60201;
constexpr int kTextCancel = 60250;

constexpr PageControl kControls[] = {{IDC_JOB_INFO_LABEL, {}, kTextLabel}, {kIdCancel, {}, kTextCancel}};

// The label and the Close button sit in a band above the text.
constexpr int kBandHeight = 28;

}  // namespace

JobInfoWindow::JobInfoWindow(PageContext& context) : context_(context), edit_(*this, context.catalog, IDC_JOB_INFO_TEXT) {}

JobInfoWindow::~JobInfoWindow() { Destroy(); }

int JobInfoWindow::TemplateId() const { return IDD_JOB_INFO; }

bool JobInfoWindow::Create(Handle parent) {
    if (HasWindow()) return true;
    return context_.platform.desktop.CreateModeless(*this, parent) != 0 && HasWindow();
}

void JobInfoWindow::Destroy() {
    if (HasWindow()) context_.platform.desktop.DestroyWindow(Window());
}

bool JobInfoWindow::OnInit() {
    Dialog& dialog = GetDialog();
    TextCatalog& catalog = context_.catalog;
    dialog.Frame().SetIcon(IDI_MAIN_ICON);
    dialog.SetCaption(catalog.GetText(kTextTitle));
    ApplyControls(dialog, catalog, kControls);
    edit_.Attach();
    edit_.SetText({});
    Layout(dialog.ClientArea());
    return true;
}

void JobInfoWindow::Layout(const Rect& client) {
    Dialog& dialog = GetDialog();
    const int left = client.left, top = client.top, right = client.right, bottom = client.bottom;
    dialog.MoveControl(IDC_JOB_INFO_TEXT, {left, top + kBandHeight, left + right, top + bottom});
    dialog.MoveControl(IDC_JOB_INFO_LABEL, {left + 10, top + 2, left + 10 + (right - 85), top + 25});
    dialog.MoveControl(kIdCancel, {right - 70, top + 2, right - 5, top + 25});
}

// Without its window (it could not be made) the text goes nowhere.
void JobInfoWindow::SetText(const std::string& text) {
    if (HasWindow()) edit_.SetText(text);
}

void JobInfoWindow::Present(Handle over) {
    if (!HasWindow()) return;
    Dialog& dialog = GetDialog();
    if (!dialog.Frame().IsVisible()) dialog.Frame().CenterOver(over);
    dialog.Show(true);
    dialog.SetFocus(0);
}

void JobInfoWindow::Hide() {
    if (HasWindow()) GetDialog().Show(false);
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
    GetDialog().Invalidate(0);
}

void JobInfoWindow::OnControlRightClick(int id, Point at) {
    if (id == edit_.Id()) edit_.OnRightButtonUp(at);
}

}  // namespace trelwick
