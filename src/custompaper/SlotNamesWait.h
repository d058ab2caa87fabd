// The start of a custom paper page's activation: the wait cursor and the wait dialog
// (without Cancel) show while the page reads the printer, and the printer's ready wait
// and the names of its ten slots are read under them.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/PageContext.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

class SlotNamesWait {
public:
    static constexpr std::uint32_t kWaitLimitMs = 60000;

    // Shows the wait with the text of `waitText`.
    SlotNamesWait(PageContext& context, int waitText);
    ~SlotNamesWait() { Finish(); }
    SlotNamesWait(const SlotNamesWait&) = delete;
    SlotNamesWait& operator=(const SlotNamesWait&) = delete;

    // Keeps the wait dialog alive during other work.
    void Pump() { dialog_.Pump(); }
    ProgressDialog& Progress() { return dialog_; }
    // The ready wait for the selected printer (the main window waits; no wait dialog of
    // its own), then the names of all ten slots into the custom paper set. False when the
    // printer is not ready or the names cannot be read, except in review mode, which has
    // no printer; the wait has then ended, and the page tells the operator.
    bool ReadNames();
    // Ends the wait: the dialog closes, the cursor returns.
    void Finish();

private:
    PageContext& context_;
    std::optional<WaitCursor> cursor_;
    ProgressDialog dialog_;
};

}  // namespace trelwick
