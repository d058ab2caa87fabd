// The firmware update page (dialog 135): shows the firmware installed in the printer,
// lets the operator choose a firmware file and checks it, tells how the two versions
// compare, and on Update sends the file to the printer as one raw document, waits for
// the printer to restart and reads the version back.
#pragma once

#include <cstdint>
#include <string>

#include "link/LinkContext.h"
#include "ui/FunctionPage.h"
#include "ui/PageNavigator.h"

namespace trelwick {

class ProgressDialog;
class CommandChannel;

// The installed version as the printer reports it to "VI"; empty when it does not answer.
std::string ReadFirmwareVersion(const LinkContext& link, const std::string& printer);

class FirmwareUpdatePage : public FunctionPage {
public:
    // The printer takes about this long to write its firmware and restart; nothing is
    // asked of it before.
    static constexpr std::uint32_t kRestartPauseMs = 70000;
    // The wait dialog's limit for the whole restart, counted from its start.
    static constexpr std::uint32_t kRestartLimitMs = 150000;
    static constexpr std::uint32_t kStatusIntervalMs = 2000;
    static constexpr std::uint32_t kOpenRetryMs = 5000;
    static constexpr std::uint32_t kActivationLimitMs = 60000;

    FirmwareUpdatePage(PageContext& context, const PageInfo& info, PageNavigator& navigator)
        : FunctionPage(context, info), navigator_(navigator) {}

    bool OnCommand(int id, int code) override;
    void OnPaint(Canvas& canvas) override;

    void Browse();
    void Update();
    const std::string& ChosenPath() const { return path_; }

protected:
    std::span<const PageControl> Controls() const override;
    bool OnInit() override;
    int OnActivate() override;

private:
    // Compares the texts of the two version fields, keeps the verdict in its hidden
    // field, enables Update by it and repaints.
    void CompareVersions();
    int Verdict();
    // Reads the chosen file again, checks what was read as Browse checked the file, and
    // spools it behind the prefix the installed version asks for: 0, or the text that
    // tells why nothing went out.
    int SendFirmware(const std::string& installed);
    // Until the printer answers ready again or the wait dialog's limit passes: the
    // dialog's state at the end.
    int WatchForReturn(ProgressDialog& wait, CommandChannel& channel);

    PageNavigator& navigator_;
    std::string path_;
};

}  // namespace trelwick
