// The printer status page (dialog 136): reads the printer's job information and shows it
// in the job information window, or has the printer print its job information, its
// custom paper settings or its status sheet.
#pragma once

#include <cstdint>
#include <string>

#include "status/JobInfo.h"
#include "status/JobInfoWindow.h"
#include "ui/FunctionPage.h"

namespace trelwick {

// The never-shown window that owns the job information window, so that window stays
// apart from the main window (it neither follows it nor stays above it).
class JobInfoOwner : public DialogPage {
public:
    int TemplateId() const override;
    bool OnInit(Dialog& dialog) override;
    void OnDestroy() override { dialog_ = nullptr; }
    Handle Window() const { return dialog_ ? dialog_->Window() : 0; }

private:
    Dialog* dialog_ = nullptr;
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
    static constexpr int kStatusPageHeight = 311;

    StatusPage(PageContext& context, const PageInfo& info);
    ~StatusPage() override;

    bool OnCommand(int id, int code) override;
    void OnDestroy() override;

    void DisplayJob();
    void PrintRequest(int selector);
    JobInfoWindow& JobWindow() { return jobWindow_; }
    Handle OwnerWindow() const { return owner_.Window(); }

protected:
    std::span<const PageControl> Controls() const override;
    int PageHeight() const override { return kStatusPageHeight; }
    void OnPageInit() override;
    int OnActivate() override;
    void OnLeave() override;

private:
    void DestroyWindows();

    JobInfoOwner owner_;
    JobInfoWindow jobWindow_;
};

}  // namespace trelwick
