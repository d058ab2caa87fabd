/*
 * Holds the wait cursor and the wait dialog while a page reads the printer. ReadNames either
 * leaves them up for the caller, or ends them itself on failure.
 */
#include "custompaper/SlotNamesWait.h"

#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
#include "paper/CustomPaperSet.h"

namespace trelwick {

SlotNamesWait::SlotNamesWait(PageContext& context, int waitText) : context_(context), dialog_(context) {
    cursor_.emplace(context_.platform.desktop);
    dialog_.Start(context_.catalog.GetText(waitText), kWaitLimitMs, false, 0);
    dialog_.Pump();
}

bool SlotNamesWait::ReadNames() {
    CommandChannel channel(context_.Link());
    const std::string& printer = context_.printer.printer;
    // Review mode goes on through both: the names it can read, it shows.
    const bool ready = channel.WaitReady(printer, false, context_.mainWindow) == Readiness::Ready;
    if (ready || context_.IsReview()) {
        if (context_.papers->ReadAllNames(channel, printer) >= 0 || context_.IsReview()) return true;
    }
    Finish();
    return false;
}

void SlotNamesWait::Finish() {
    // The cursor marks a wait that is still running. A second Finish, such as the one the
    // destructor makes after an explicit call, does nothing.
    if (!cursor_) return;
    dialog_.Finish();
    cursor_.reset();
}

}  // namespace trelwick
