/*
 * Runs the firmware update page. Activation reads the installed version from the printer, Browse
 * checks a chosen .UPG file and shows its version, and Update sends the file and watches the
 * printer restart. Both versions exist only as the texts of their dialog fields, and
 * CompareVersions reads them from there, so every caller writes a field before it compares. The
 * verdict is kept as decimal text in a hidden field, which OnPaint parses back through Verdict.
 * Update keeps a fixed order: printer lock, ready check, SendFirmware, a fixed pause,
 * WatchForReturn, then a fresh version read that is compared with the file's version.
 */
#include "maintenance/FirmwareUpdatePage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "base/MultiByte.h"
#include "base/SettingsStore.h"
#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
#include "link/CompletionWait.h"
#include "link/RemoteCommands.h"
#include "maintenance/FirmwareFile.h"
#include "resources/FirmwareUpdatePageIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

// The texts of the controls.
constexpr int kTextFileLabel = 70002;
constexpr int kTextBrowse = 70101;
constexpr int kTextVersionGroup = 70003;
constexpr int kTextInstalledLabel = 70004;
constexpr int kTextFileVersionLabel = 70005;
constexpr int kTextUpdate = 70102;
constexpr int kTextHelp = 70100;

// Fields with kNoText get their text at run time. Browse, activation and Update fill the file name
// and the two versions, and the hidden verdict field holds a number rather than visible text.
constexpr PageControl kControls[] = {
    {IDC_FIRMWARE_UPDATE_FILE_LABEL, {20, 34, 150, 54}, kTextFileLabel},
    {IDC_FIRMWARE_UPDATE_FILE_NAME, {160, 34, 444, 54}, kNoText},
    {IDC_FIRMWARE_UPDATE_BROWSE, {460, 30, 580, 56}, kTextBrowse},
    {IDC_FIRMWARE_UPDATE_VERSION_GROUP, {20, 82, 580, 202}, kTextVersionGroup},
    {IDC_FIRMWARE_UPDATE_INSTALLED_LABEL, {40, 114, 290, 134}, kTextInstalledLabel},
    {IDC_FIRMWARE_UPDATE_INSTALLED_VERSION, {300, 114, 560, 134}, kNoText},
    {IDC_FIRMWARE_UPDATE_FILE_VERSION_LABEL, {40, 152, 290, 172}, kTextFileVersionLabel},
    {IDC_FIRMWARE_UPDATE_FILE_VERSION, {300, 152, 560, 172}, kNoText},
    {IDC_FIRMWARE_UPDATE_VERDICT, {20, 214, 580, 240}, kNoText},
    {IDC_FIRMWARE_UPDATE_UPDATE, {460, 300, 580, 326}, kTextUpdate},
    HelpButton(kPageHeight, kTextHelp),
};

// "VI" asking for the installed version: parameter length 2, parameters 01 00.
constexpr unsigned char kVersionQuery[6] = {'V', 'I', 0x02, 0x00, 0x01, 0x00};
constexpr std::uint32_t kReplyRoom = 512;
constexpr std::uint32_t kReplyWaitMs = 10000;

constexpr const char* kFilter = "UPG File(*.UPG)|*.UPG||";
constexpr const char* kExtension = "UPG";
// The open dialog starts in this folder until Browse has stored a folder under the FwPath value.
constexpr const char* kFirstFolder = "C:\\";
constexpr const char* kFolderValue = "FwPath";
// Up to here a last backslash belongs to the drive ("C:\"): such a path is kept whole.
constexpr std::size_t kRootBackslashEnd = 3;
// Each version field's text is cut to this many characters before the two are compared.
constexpr std::size_t kVersionFieldRoom = 15;

constexpr int kTextReading = 70000;
constexpr int kTextUnknownVersion = 70009;
constexpr int kTextUpdating = 70110;
constexpr int kTextVersionUnread = 70900;
constexpr int kTextNotFirmware = 70901;
constexpr int kTextFileDamaged = 70902;
constexpr int kTextUpdated = 70903;
constexpr int kTextNotBackInTime = 70904;
constexpr int kTextVersionDiffers = 70905;
constexpr int kTextStillNotReady = 70906;

constexpr Color kOlderFileColor = Rgb(255, 0, 0);

}  // namespace

std::string ReadFirmwareVersion(const LinkContext& link, const std::string& printer) {
    CommandChannel channel(link);
    // The buffer is zeroed first, so the parser, which stops at the first zero byte, meets a zero
    // right after whatever the printer wrote.
    unsigned char reply[kReplyRoom] = {};
    // A result of zero or below gives an empty version, which the callers show as unknown.
    if (channel.Transact(printer, kVersionQuery, sizeof kVersionQuery, reply, sizeof reply, kReplyWaitMs) <= 0) return {};
    return ParseFirmwareVersionReply(reply, sizeof reply);
}

std::span<const PageControl> FirmwareUpdatePage::Controls() const { return kControls; }

bool FirmwareUpdatePage::OnInit() {
    FunctionPage::OnInit();
    GetDialog().SetText(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION, "");
    GetDialog().SetText(IDC_FIRMWARE_UPDATE_FILE_VERSION, "");
    // The verdict field starts as "-1", so Verdict yields kNoVerdict until a comparison runs. It
    // stays hidden because OnPaint draws the verdict text itself.
    GetDialog().SetText(IDC_FIRMWARE_UPDATE_VERDICT, std::to_string(kNoVerdict));
    GetDialog().ShowControl(IDC_FIRMWARE_UPDATE_VERDICT, false);
    // Update stays disabled until CompareVersions allows it.
    GetDialog().EnableControl(IDC_FIRMWARE_UPDATE_UPDATE, false);
    return true;
}

bool FirmwareUpdatePage::OnCommand(int id, int code) {
    switch (id) {
        case IDC_FIRMWARE_UPDATE_BROWSE: Browse(); return true;
        case IDC_FIRMWARE_UPDATE_UPDATE: Update(); return true;
        default: return FunctionPage::OnCommand(id, code);
    }
}

int FirmwareUpdatePage::OnActivate() {
    Platform& platform = context_.platform;
    TextCatalog& catalog = context_.catalog;
    const WaitCursor busy(platform.desktop);
    std::string installed;
    {
        ProgressDialog wait(context_);
        // The wait dialog is started and pumped once before the blocking query, so it is painted
        // while the printer is asked. The inner scope closes it before the fields change.
        wait.Start(catalog.GetText(kTextReading), kActivationLimitMs, false, 0);
        wait.Pump();
        installed = ReadFirmwareVersion(context_.Link(), context_.printer.printer);
        wait.Finish();
    }
    GetDialog().SetText(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION, installed);
    // Without an answer, the comparison runs while the installed field is still empty, so it finds
    // no installed version. Only afterwards does the field get the "unknown" text, which the
    // comparison must not see.
    if (!installed.empty()) {
        CompareVersions();
    } else {
        // In review mode the warning is left to Review below, which lists every message this page
        // can show.
        if (!context_.IsReview()) Message(kTextVersionUnread, MessageIcon::Warning);
        CompareVersions();  // finds no installed version: no verdict, Update disabled
        GetDialog().SetText(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION, catalog.GetText(kTextUnknownVersion));
    }
    if (context_.IsReview()) {
        Review({{kTextVersionUnread, MessageIcon::Warning},
                {kTextFileDamaged, MessageIcon::Error},
                {kTextNotFirmware, MessageIcon::Error},
                {kTextNotBackInTime, MessageIcon::Warning},
                {kTextStillNotReady, MessageIcon::Warning},
                {kTextUpdated, MessageIcon::Information},
                {kTextVersionDiffers, MessageIcon::Warning}});
    }
    return 1;
}

void FirmwareUpdatePage::CompareVersions() {
    // Both field texts are compared after being cut to kVersionFieldRoom characters. The verdict's
    // updateAllowed alone decides whether Update is enabled.
    const FirmwareVerdict verdict =
        CompareFirmwareVersions(GetDialog().GetText(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION).substr(0, kVersionFieldRoom),
                                GetDialog().GetText(IDC_FIRMWARE_UPDATE_FILE_VERSION).substr(0, kVersionFieldRoom));
    GetDialog().EnableControl(IDC_FIRMWARE_UPDATE_UPDATE, verdict.updateAllowed);
    // The verdict is stored as decimal text in the hidden field, and Invalidate makes OnPaint draw
    // the matching catalog text.
    GetDialog().SetText(IDC_FIRMWARE_UPDATE_VERDICT, std::to_string(verdict.text));
    GetDialog().Invalidate(0);
}

int FirmwareUpdatePage::Verdict() {
    const std::string text = GetDialog().GetText(IDC_FIRMWARE_UPDATE_VERDICT);
    char* end = nullptr;
    const long verdict = std::strtol(text.c_str(), &end, 10);
    // An empty field, or any character left after the decimal number, gives kNoVerdict. For
    // example "70007" gives 70007, while "7x" and "" give -1.
    return text.empty() || *end != '\0' ? kNoVerdict : static_cast<int>(verdict);
}

void FirmwareUpdatePage::OnPaint(Canvas& canvas) {
    TextCatalog& catalog = context_.catalog;
    const int verdict = Verdict();
    // An older file is the one verdict that forbids the update: it stands out in red.
    const Color color = verdict == kVerdictInstalledNewer ? kOlderFileColor : canvas.CurrentTextColor();
    // The verdict's catalog text is drawn right-aligned in the hidden field's rectangle, in the
    // font the catalog gives for that text.
    canvas.DrawText(catalog.GetText(verdict), GetDialog().ControlRect(IDC_FIRMWARE_UPDATE_VERDICT), catalog.GetFont(verdict), color,
                    TextAlign::Right);
}

void FirmwareUpdatePage::Browse() {
    Platform& platform = context_.platform;
    // The folder comes from the current user's settings. Empty means none is stored yet, and the
    // dialog then opens at kFirstFolder.
    const std::string folder =
        SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey).ReadString(kSettingsSection, kFolderValue);
    const OpenFileRequest request{.filter = kFilter,
                                  .defaultExtension = kExtension,
                                  .initialFolder = folder.empty() ? kFirstFolder : folder,
                                  .hideReadOnly = true};
    std::string chosen;
    // A cancelled dialog leaves the page exactly as it was.
    if (!platform.desktop.FileChoice().ChooseFileToOpen(Window(), request, chosen)) return;

    // The whole file is checked before path_ or any field changes. A wrong version start gets its
    // own message, and every other failure, running out of memory included, is shown as a damaged
    // file.
    const FirmwareCheck check = CheckFirmwareFile(platform.files, chosen);
    if (check.result == kFirmwareBadVersion) {
        Message(kTextNotFirmware, MessageIcon::Error);
        return;
    }
    if (check.result != kFirmwareFileOk) {
        Message(kTextFileDamaged, MessageIcon::Error);
        return;
    }
    path_ = chosen;
    // The file version must be in its field before CompareVersions, which reads both versions from
    // the fields.
    GetDialog().SetText(IDC_FIRMWARE_UPDATE_FILE_VERSION, check.version);
    CompareVersions();
    const std::size_t slash = FindLastBackslash(chosen);
    GetDialog().SetText(IDC_FIRMWARE_UPDATE_FILE_NAME, FileNameOf(chosen));
    // A path whose last backslash lies past the drive's is stored as its folder: "C:\fw\a.UPG"
    // (backslash at 5) keeps "C:\fw". "C:\a.UPG" (backslash at 2) and a path with no backslash are
    // stored whole.
    const bool inFolder = slash != std::string::npos && slash > kRootBackslashEnd;
    SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey)
        .WriteString(kSettingsSection, kFolderValue, inFolder ? chosen.substr(0, slash) : chosen);
}

int FirmwareUpdatePage::SendFirmware(const std::string& installed) {
    Platform& platform = context_.platform;
    std::FILE* file = platform.files.OpenReadExclusive(path_);
    // A file that cannot be opened, or whose size cannot be read, is reported with the not-ready
    // text.
    if (!file) return kTextPrinterNotReady;
    std::uint64_t size = 0;
    if (!platform.files.FileSize(path_, size)) {
        std::fclose(file);
        return kTextPrinterNotReady;
    }
    // The filler and the download header, then the file; nothing else goes out, so no
    // byte of the stream is left unset, whichever prefix the installed version asks for.
    // A stream that the spooler cannot take in one write is not made at all.
    const std::size_t prefix = FirmwareStreamPrefixSize(installed);
    std::unique_ptr<unsigned char[]> stream;
    // The stream is allocated only when the file plus the prefix stays within kMaxRawDocument. The
    // nothrow new leaves stream empty when memory runs out. Both refusals give kTextCannotStart.
    if (size <= kMaxRawDocument - prefix) stream.reset(new (std::nothrow) unsigned char[prefix + size]);
    if (!stream) {
        std::fclose(file);
        return kTextCannotStart;
    }
    const auto count = static_cast<std::size_t>(size);
    // The file is read in right after the prefix. header is the count actually written, and it
    // serves as the offset for the read, the check and the spool length.
    const std::size_t header = WriteFirmwareStreamPrefix(installed, stream.get(), prefix);
    const std::size_t read = std::fread(stream.get() + header, 1, count, file);
    std::fclose(file);
    // A short read spools nothing.
    if (read != count) return kTextPrinterNotReady;
    // The file may have changed since Browse checked it: what goes out is checked again,
    // and must still be the version the page shows.
    const FirmwareCheck check = CheckFirmwareBytes(stream.get() + header, count);
    if (check.result == kFirmwareBadVersion) return kTextNotFirmware;
    // The printer is later expected to report exactly the version this field holds, so bytes that
    // now carry another version are refused as damaged.
    if (check.result != kFirmwareFileOk || check.version != GetDialog().GetText(IDC_FIRMWARE_UPDATE_FILE_VERSION))
        return kTextFileDamaged;
    // The whole stream goes out as one raw job of header + count bytes.
    if (SpoolRawJob(platform, context_.printer.printer, stream.get(), header + count) != 0)
        return kTextPrinterNotReady;
    return 0;
}

void FirmwareUpdatePage::Update() {
    Platform& platform = context_.platform;
    TextCatalog& catalog = context_.catalog;
    const std::string& printer = context_.printer.printer;
    HeldLock printerLock;
    // Without the printer lock nothing is sent.
    if (!LockPrinter(printerLock)) return;
    ProgressDialog readyWait(context_);
    // The channel is bound to readyWait for the ready check, and the same channel later watches
    // the restart.
    CommandChannel channel(context_.Link(&readyWait));
    // Not ready stops here; no link library (-1) lets the file go to the spooler.
    if (!PrinterReady(channel)) return;
    // The installed field's text chooses the stream prefix: only the exact text "I00000" skips the
    // 16384-byte filler.
    const int refused = SendFirmware(GetDialog().GetText(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION));
    if (refused != 0) {
        // Not-ready is shown as a warning. Every other refusal (cannot start, not firmware,
        // damaged) is shown as an error.
        Message(refused, refused == kTextPrinterNotReady ? MessageIcon::Warning : MessageIcon::Error);
        RecordMaintenance("firmware-update", "not-sent");
        return;
    }

    int state = WaitDisplay::kRunning;
    {
        ProgressDialog wait(context_);
        // The dialog's 150000 ms limit counts from here. After the 70000 ms pause, during which
        // the printer is not asked, 80000 ms remain for WatchForReturn.
        wait.Start(catalog.GetText(kTextUpdating), kRestartLimitMs, false, 0);
        PauseWithMessages(platform, wait, kRestartPauseMs);
        state = WatchForReturn(wait, channel);
        wait.Finish();
    }
    // Any state other than running means the dialog ended before the printer reported ready. One
    // more immediate ready check then decides whether to go on or to return to the menu.
    if (state != WaitDisplay::kRunning) {
        Message(kTextNotBackInTime, MessageIcon::Warning);
        if (!MayPrint(channel.WaitReady(printer, false, 0))) {
            Message(kTextStillNotReady, MessageIcon::Warning);
            RecordMaintenance("firmware-update", "not-back");
            navigator_.ShowPage(PageId::Menu);
            return;
        }
    }

    // The version is read again over a fresh link. As on activation, the comparison runs before an
    // empty answer is replaced by the unknown text.
    const std::string version = ReadFirmwareVersion(context_.Link(), printer);
    GetDialog().SetText(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION, version);
    CompareVersions();
    if (version.empty()) GetDialog().SetText(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION, catalog.GetText(kTextUnknownVersion));
    // Success means the printer now reports exactly the file's version, and an empty answer never
    // matches the six-character version Browse put in the field.
    const bool updated = version == GetDialog().GetText(IDC_FIRMWARE_UPDATE_FILE_VERSION);
    Message(updated ? kTextUpdated : kTextVersionDiffers, updated ? MessageIcon::Information : MessageIcon::Warning);
    RecordMaintenance("firmware-update", updated ? "done" : "version-differs");
}

int FirmwareUpdatePage::WatchForReturn(ProgressDialog& wait, CommandChannel& channel) {
    Platform& platform = context_.platform;
    const std::string& printer = context_.printer.printer;
    std::int32_t handle = 0;
    bool asked = false;
    std::uint64_t lastRead = 0;
    int state = WaitDisplay::kRunning;
    for (;;) {
        // Each pass without a handle tries to open one. A failed open leaves handle at 0 and
        // sleeps kOpenRetryMs before the dialog is pumped again.
        if (handle <= 0) {
            handle = channel.Open(printer);
            if (handle <= 0) {
                handle = 0;
                platform.clock.Sleep(kOpenRetryMs);
            }
        }
        // Status is read on the first pass that has a handle, then only once more than
        // kStatusIntervalMs has passed since the last read. A ready status ends the watch with the
        // dialog's state at that moment.
        if (handle > 0 && (!asked || platform.clock.NowMs() - lastRead > kStatusIntervalMs)) {
            PrinterStatus status;
            if (channel.ReadStatus(handle, status) > 0 && status.IsReady()) {
                state = wait.State();
                break;
            }
            lastRead = platform.clock.NowMs();
            asked = true;
        }
        state = wait.Pump();
        if (state != WaitDisplay::kRunning) break;
        // Until the next status read the page waits for messages rather than spinning.
        if (handle > 0) {
            const std::uint64_t since = platform.clock.NowMs() - lastRead;
            // left is the time until the next read plus 1 ms, or 0 once the read is due. For
            // example, 500 ms since the last read gives 1501, and the cap of 100 ms below pumps
            // the dialog at least that often.
            const std::uint64_t left = since > kStatusIntervalMs ? 0 : kStatusIntervalMs - since + 1;
            platform.pump.WaitForMessage(static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 100)));
        }
    }
    // The handle is closed on both ways out of the loop.
    if (handle > 0) channel.Close(handle);
    return state;
}

}  // namespace trelwick
