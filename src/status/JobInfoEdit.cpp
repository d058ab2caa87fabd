#include "status/JobInfoEdit.h"

#include "base/TextCatalog.h"
#include "resources/JobInfoWindowIds.h"

namespace trelwick {

namespace {

constexpr int kTextCopy = 60251;

}  // namespace

void JobInfoEdit::Attach(Dialog& dialog, int id) {
    dialog_ = &dialog;
    id_ = id;
    dialog.RouteControlInput(id);
}

void JobInfoEdit::SetText(const std::string& text) {
    if (dialog_) dialog_->SetText(id_, text);
}

void JobInfoEdit::OnRightButtonUp(Point at) {
    if (dialog_) dialog_->ShowPopupMenu(IDR_JOB_INFO_MENU, ID_JOB_INFO_COPY, catalog_.GetText(kTextCopy), at);
}

bool JobInfoEdit::HasSelection() {
    if (!dialog_) return false;
    int start = 0, end = 0;
    dialog_->GetEditSelection(id_, start, end);
    return start != end;
}

void JobInfoEdit::CopySelection() {
    if (dialog_) dialog_->CopyEditSelection(id_);
}

}  // namespace trelwick
