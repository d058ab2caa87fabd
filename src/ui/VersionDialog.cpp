#include "ui/VersionDialog.h"

#include <cstdio>

#include "base/TextCatalog.h"
#include "resources/VersionDialogIds.h"

namespace trelwick {

std::string VersionLine(const std::string& name, std::uint32_t ms, std::uint32_t ls) {
    const std::uint32_t value = ms + (ls >> 16);
    char line[300];
    std::snprintf(line, sizeof line, "%s %x.%02x", name.c_str(), value >> 16, value & 0xFFFFu);
    return line;
}

int VersionDialog::TemplateId() const { return IDD_VERSION; }

void VersionDialog::ShowVersion(Handle owner) {
    versionMode_ = true;
    context_.platform.desktop.RunModal(*this, owner);
}

bool VersionDialog::OnInit(Dialog& dialog) {
    dialog_ = &dialog;
    Desktop& desktop = context_.platform.desktop;
    TextCatalog& catalog = context_.catalog;
    picture_ = LoadOwnedBitmap(desktop, versionMode_ ? IDB_VERSION_PICTURE : IDB_START_PICTURE);
    if (versionMode_) {
        std::uint32_t ms = 0, ls = 0;
        if (!desktop.ProgramFileVersion(ms, ls)) ms = ls = 0;
        lines_[0] = {VersionLine(catalog.GetText(200), ms, ls), catalog.GetFont(200), {10, 200, 475, 220}};
        lines_[1] = {catalog.GetText(201), catalog.GetFont(201), {10, 220, 475, 240}};
        lineCount_ = 2;
    } else {
        lines_[0] = {catalog.GetText(99), catalog.GetFont(99), {10, 180, 475, 200}};
        lineCount_ = 1;
    }
    const Rect area = desktop.BitmapArea(picture_.Get());
    const Rect screen = desktop.ScreenArea();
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
        if (dialog_) dialog_->End(kIdCancel);
        return true;
    }
    return false;
}

// A click anywhere closes the picture, as cancel.
void VersionDialog::OnLeftButtonDown() {
    if (dialog_) dialog_->End(kIdCancel);
}

void VersionDialog::OnDestroy() {
    dialog_ = nullptr;
    picture_.Reset();
}

}  // namespace trelwick
