#include "ui/VersionDialog.h"

#include <algorithm>
#include <cstdio>

#include "base/TextCatalog.h"
#include "resources/VersionDialogIds.h"

namespace trelwick {

namespace {

// The lines drawn over the pictures: the version display's version line (its label, then
// the number) and name line, the start picture's name line.
constexpr int kTextVersionLabel = 200;
constexpr int kTextVersionName = 201;
constexpr int kTextStartName = 99;

}  // namespace

std::string VersionLine(const std::string& name, std::uint32_t ms, std::uint32_t ls) {
    const std::uint32_t value = ms + (ls >> 16);
    char line[300];
    std::snprintf(line, sizeof line, "%s %x.%02x", name.c_str(), value >> 16, value & 0xFFFFu);
    return line;
}

int VersionDialog::TemplateId() const { return IDD_VERSION; }

void VersionDialog::ShowVersion(Handle owner) {
    versionMode_ = true;
    platform_.desktop.RunModal(*this, owner);
}

bool VersionDialog::OnInit() {
    Dialog& dialog = GetDialog();
    Desktop& desktop = platform_.desktop;
    TextCatalog& catalog = catalog_;
    picture_ = LoadOwnedBitmap(desktop, versionMode_ ? IDB_VERSION_PICTURE : IDB_START_PICTURE);
    if (versionMode_) {
        std::uint32_t ms = 0, ls = 0;
        if (!desktop.System().ProgramFileVersion(ms, ls)) ms = ls = 0;
        lines_[0] = {VersionLine(catalog.GetText(kTextVersionLabel), ms, ls), catalog.GetFont(kTextVersionLabel),
                     {10, 200, 475, 220}};
        lines_[1] = {catalog.GetText(kTextVersionName), catalog.GetFont(kTextVersionName), {10, 220, 475, 240}};
        lineCount_ = 2;
    } else {
        lines_[0] = {catalog.GetText(kTextStartName), catalog.GetFont(kTextStartName), {10, 180, 475, 200}};
        lineCount_ = 1;
    }
    const Rect area = desktop.BitmapArea(picture_.Get());
    const Rect screen = desktop.System().ScreenArea();
    dialog.SetClientSize(area.Width(), area.Height());
    dialog.Place({(screen.Width() - area.Width()) / 2, (screen.Height() - area.Height()) / 2,
                  (screen.Width() + area.Width()) / 2, (screen.Height() + area.Height()) / 2});
    return true;
}

void VersionDialog::OnPaint(Canvas& canvas) {
    if (picture_) canvas.DrawBitmap(picture_.Get(), 0, 0);
    for (int i = 0; i < lineCount_; ++i)
        canvas.DrawText(lines_[i].text, lines_[i].rect, lines_[i].font, canvas.CurrentTextColor(), TextAlign::Right);
}

bool VersionDialog::OnCommand(int id, int /*code*/) {
    if (id == kIdCancel || id == kIdOk) {
        GetDialog().End(kIdCancel);
        return true;
    }
    return false;
}

// A click anywhere closes the picture, as cancel.
void VersionDialog::OnMouse(Mouse action, int /*x*/, int /*y*/) {
    if (action == Mouse::Down) GetDialog().End(kIdCancel);
}

void VersionDialog::OnDestroy() { picture_.Reset(); }

// Its time counts from when it is asked for: the first window of the process also
// brings up the display connection, which is start-up time the picture covers.
void StartPicture::Show() {
    shownAt_ = platform_.clock.NowMs();
    shown_ = platform_.desktop.CreateModeless(picture_, 0) != 0;
    platform_.pump.DispatchPending();
    platform_.log.Write("start picture shown");
}

void StartPicture::KeepItsTimeAndClose() {
    if (!shown_) return;
    for (;;) {
        const std::uint64_t elapsed = platform_.clock.NowMs() - shownAt_;
        if (elapsed >= kStartPictureMs) break;
        platform_.pump.WaitForMessage(static_cast<std::uint32_t>(std::min<std::uint64_t>(kStartPictureMs - elapsed, 50)));
        platform_.pump.DispatchPending();
    }
    Close();
}

void StartPicture::Close() {
    shown_ = false;
    // Gone already when a click closed it.
    if (!picture_.Window()) return;
    platform_.desktop.DestroyWindow(picture_.Window());
    platform_.pump.DispatchPending();
}

}  // namespace trelwick
