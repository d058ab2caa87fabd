// The printer status page (dialog 136): reads the printer's job information and shows it
// in the job information window, or has the printer print its job information, its
// custom paper settings or its status sheet. It shows the ink and maintenance tank levels
// (read each time the page is shown, and on Refresh) marked where a head cleaning is
// refused, and the printer's maintenance history, newest first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/PrinterStatus.h"
#include "status/JobInfo.h"
#include "status/JobInfoEdit.h"
#include "status/JobInfoWindow.h"
#include "status/LevelBars.h"
#include "ui/FunctionPage.h"

namespace trelwick {

// The never-shown window that owns the job information window, so that window stays
// apart from the main window (it neither follows it nor stays above it).
class JobInfoOwner : public DialogPage {
public:
    int TemplateId() const override;
};

class StatusPage : public FunctionPage {
public:
    // The job records the printer keeps and the status page asks for.
    static constexpr int kJobRecords = kJobRecordCount;
    static constexpr std::uint32_t kReadTimeLimitMs = 1000000;
    static constexpr std::uint32_t kReplyWaitMs = kJobReplyWaitMs;
    // How long the printer gets to take a print request before the page reports it.
    static constexpr std::uint32_t kPrintRequestPauseMs = 3000;
    // The second byte of the "SS" print request.
    static constexpr int kSelectorStatusSheet = 0x01;
    static constexpr int kSelectorJobInformation = 0x02;
    static constexpr int kSelectorCustomSettings = 0x04;
    static constexpr int kStatusPageHeight = 582;

    // What the level bars show.
    enum class Levels {
        NotRead,
        Reading,
        Read,        // the printer's status block
        Unreadable,  // no block came: no bars, and the note says so
        Example,     // review mode: example levels, no printer asked
    };

    StatusPage(PageContext& context, const PageInfo& info);
    ~StatusPage() override;

    // The timer that reads the levels once the page is on the screen.
    static constexpr int kLevelsTimer = 1;

    bool OnCommand(int id, int code) override;
    void OnDestroy() override;
    void OnShown() override;
    void OnTimer(int id) override;
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override;
    void OnControlRightClick(int id, Point at) override;

    void DisplayJob();
    void PrintRequest(int selector);
    // Reads the levels (one status read, no ready wait: a busy printer still reports
    // them) and the maintenance history again.
    void Refresh();
    JobInfoWindow& JobWindow() { return jobWindow_; }
    Handle OwnerWindow() const { return owner_.Window(); }
    Levels LevelsShown() const { return levels_; }
    const std::vector<LevelBar>& Bars() const { return bars_; }

protected:
    std::span<const PageControl> Controls() const override;
    int PageHeight() const override { return kStatusPageHeight; }
    bool OnInit() override;
    int OnActivate() override;
    void OnLeave() override;

private:
    void DestroyWindows();
    // Printer work on the page comes after the levels it was shown to read.
    void ReadDueLevels();
    // The bars, the time they were read and the note under them.
    void ShowLevels(Levels levels, const PrinterStatus& status);
    void ShowHistory();

    JobInfoOwner owner_;
    JobInfoWindow jobWindow_;
    JobInfoEdit historyEdit_;
    Levels levels_ = Levels::NotRead;
    bool levelsDue_ = false;  // shown, the levels not yet asked for
    std::vector<LevelBar> bars_;
};

}  // namespace trelwick
