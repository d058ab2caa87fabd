/*
 * Holds what every page shares. OnInit sizes the page to kPageWidth by PageHeight and applies its
 * control table. PrinterReady and LockPrinter gate printer work: both pass in review mode, and
 * otherwise a refusal shows the not-ready message and answers false. OnPageEvent sends main-window
 * events to the virtual hooks, Message speaks only while the window exists, and RecordMaintenance
 * stamps a history record with the local time and the selected printer.
 */
#include "ui/FunctionPage.h"

#include <vector>

#include "base/ControlTable.h"
#include "base/Report.h"
#include "base/SharedLocks.h"
#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
#include "paper/MaintenanceHistory.h"

namespace trelwick {

bool FunctionPage::OnInit() {
    Dialog& dialog = GetDialog();
    // Kept for Height(), which the main window reads.
    height_ = PageHeight();
    dialog.SetClientSize(kPageWidth, height_);
    ApplyControls(dialog, context_.catalog, Controls());
    return true;
}

bool FunctionPage::PrinterReady(CommandChannel& channel) {
    // In review mode WaitReady is never called; otherwise MayPrint decides from its result.
    if (context_.IsReview() || MayPrint(channel.WaitReady(context_.printer.printer, true, 0))) return true;
    Message(kTextPrinterNotReady, MessageIcon::Warning);
    return false;
}

bool FunctionPage::LockPrinter(HeldLock& lock) {
    const std::string& printer = context_.printer.printer;
    // Review mode leaves the lock untaken but still answers true.
    if (context_.IsReview() || lock.Take(context_.platform.locks, PrinterLockName(printer), 0)) return true;
    context_.platform.log.Write(LogName() + ": \"" + printer +
                                "\" is busy with another program's maintenance");
    Message(kTextPrinterNotReady, MessageIcon::Warning);
    return false;
}

bool FunctionPage::OnCommand(int id, int /*code*/) {
    if (id == IDC_PAGE_HELP) {
        // Opens the manual at the page's index and its help topic.
        context_.catalog.ShowManual(context_.mainWindow, IndexOf(Id()), info_.helpTopic);
        return true;
    }
    // A page never closes on Enter or Esc.
    return id == kIdOk || id == kIdCancel;
}

bool FunctionPage::OnKeyDown(int key, bool shift) {
    // Only Tab is handled, and only on pages that take page keys.
    if (!HasPageKeys() || key != kKeyTab) return false;
    // Focus goes back to the main window only from the first or last tab stop, as shift picks.
    if (!GetDialog().IsFocusOnEdgeTabStop(shift)) return false;
    GetDialog().FocusParent();
    return true;
}

int FunctionPage::OnPageEvent(PageEvent event) {
    switch (event) {
        case PageEvent::Activate: return OnActivate();
        case PageEvent::Leave: OnLeave(); return 0;
        case PageEvent::PrintSettingsChanged: OnPrintSettingsChanged(); return 0;
    }
    // Returned only for a value outside the listed events.
    return 0;
}

int FunctionPage::Message(int textId, MessageIcon icon, MessageButtons buttons) {
    // Pages only speak while their window exists.
    if (TRELWICK_REPORT_IF(!HasWindow())) return 0;
    return ShowMessage(context_, GetDialog(), LogName(), textId, icon, buttons);
}

void FunctionPage::Review(std::initializer_list<std::pair<int, MessageIcon>> messages) {
    for (const auto& [text, icon] : messages) Message(text, icon);
}

void FunctionPage::RecordMaintenance(const std::string& operation, const std::string& result,
                                     const PrinterStatus* status) {
    // Without a history object nothing is recorded.
    if (!context_.history) return;
    // Stands in for a null status, so the record carries no levels.
    const PrinterStatus none;
    const MaintenanceRecord record = MakeMaintenanceRecord(context_.platform.clock.LocalNow(), context_.printer.printer,
                                                           operation, result, status ? *status : none, "window");
    // A failed append is only logged; the operation itself is not affected.
    if (!context_.history->Append(record)) context_.platform.log.Write("maintenance history: record not written");
}

}  // namespace trelwick
