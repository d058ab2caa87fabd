/*
 * Forwards the job information text's edit-control work to the page window's routed input, keyed
 * by the control id; the context menu's single Copy item takes its label from the catalog.
 */
#include "status/JobInfoEdit.h"

#include "base/TextCatalog.h"
#include "resources/JobInfoWindowIds.h"

namespace trelwick {

namespace {

constexpr int kTextCopy = 60251;

}  // namespace

void JobInfoEdit::Attach() { Input().RouteControlInput(id_); }

void JobInfoEdit::SetText(const std::string& text) { page_.GetDialog().SetText(id_, text); }

void JobInfoEdit::OnRightButtonUp(Point at) {
    Input().ShowPopupMenu(IDR_JOB_INFO_MENU, ID_JOB_INFO_COPY, catalog_.GetText(kTextCopy), at);
}

bool JobInfoEdit::HasSelection() {
    int start = 0, end = 0;
    Input().GetEditSelection(id_, start, end);
    // Equal start and end is only a caret, which counts as no selection.
    return start != end;
}

void JobInfoEdit::CopySelection() { Input().CopyEditSelection(id_); }

}  // namespace trelwick
