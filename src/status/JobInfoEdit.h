// The text of the job information window (and of the status page's maintenance
// history): selectable and copyable, never typed into, and with one context menu of its
// own (Copy) instead of the edit control's.
#pragma once

#include <string>

#include "platform/Dialog.h"

namespace trelwick {

class TextCatalog;

class JobInfoEdit {
public:
    // The edit control `id` of the page's window.
    JobInfoEdit(DialogPage& page, const TextCatalog& catalog, int id) : page_(page), catalog_(catalog), id_(id) {}

    // Once the window exists: the edit's keys and right clicks go to the page first.
    void Attach();
    int Id() const { return id_; }

    void SetText(const std::string& text);
    // A right-button release at a screen point: the menu, with the copy item's text from
    // the catalog, owned by the window the edit sits in.
    void OnRightButtonUp(Point at);
    bool HasSelection();
    void CopySelection();

private:
    // The routed input of the page's window, which exists.
    ControlInput& Input() const { return page_.GetDialog().Input(); }

    DialogPage& page_;
    const TextCatalog& catalog_;
    int id_;
};

}  // namespace trelwick
