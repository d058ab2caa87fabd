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
    explicit JobInfoEdit(const TextCatalog& catalog) : catalog_(catalog) {}

    // The edit control `id` of the dialog becomes this; its keys and right clicks come here.
    void Attach(Dialog& dialog, int id);
    void Detach() { dialog_ = nullptr; }
    int Id() const { return id_; }

    void SetText(const std::string& text);
    // A right-button release at a screen point: the menu, with the copy item's text from
    // the catalog, owned by the window the edit sits in.
    void OnRightButtonUp(Point at);
    bool HasSelection();
    void CopySelection();

private:
    const TextCatalog& catalog_;
    Dialog* dialog_ = nullptr;
    int id_ = 0;
};

}  // namespace trelwick
