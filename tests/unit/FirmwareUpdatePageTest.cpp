// The firmware update page on the fakes: a scripted printer that restarts (or does not),
// the file-open dialog answered from a script, and the virtual clock, in which the
// 70-second restart and the 150-second limit pass at once.
#include <gtest/gtest.h>

#include <optional>

#include "app/ServiceApp.h"
#include "base/SettingsStore.h"
#include "base/SharedLocks.h"
#include "fakes/FakeLinkModule.h"
#include "fakes/TestContext.h"
#include "link/LinkLibrary.h"
#include "lx9/CommandGuards.h"
#include "maintenance/FirmwareFile.h"
#include "maintenance/FirmwareUpdatePage.h"
#include "resources/FirmwareUpdatePageIds.h"
#include "resources/MenuPageIds.h"
#include "resources/ProgressDialogIds.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;
using fakes::StateRecord;
using fakes::StatusReply;

// The owner handle given to the page; tests check it is disabled only while the restart wait
// shows.
constexpr Handle kMainWindow = 4242;
const std::string kPrinter = "Calder LX9 Local";

// Records each page the firmware page asks to show, so tests can see it leave for the menu.
struct RecordingNavigator final : PageNavigator {
    void ShowPage(PageId page) override { shown.push_back(page); }
    std::vector<PageId> shown;
};

// A firmware file as the tool writes it: header, then data bytes 1, 2, 3 ...
Bytes FirmwareFile(const std::string& version, std::size_t dataSize, const char* tag = "LX9FW") {
    // The header is kFirmwareHeaderSize zero bytes. The tag fills up to its first 8 bytes, the
    // data length and 32-bit byte sum go little-endian at 8 and 12, and up to six version
    // characters go at 16.
    Bytes file(kFirmwareHeaderSize, 0);
    for (std::size_t i = 0; tag[i] && i < 8; ++i) file[i] = static_cast<unsigned char>(tag[i]);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < dataSize; ++i) {
        // Data bytes run 1 to 251 and repeat, so none is zero; for dataSize 3 they are 1, 2, 3,
        // with length 3 and sum 6.
        file.push_back(static_cast<unsigned char>(i % 251 + 1));
        sum += file.back();
    }
    const auto length = static_cast<std::uint32_t>(dataSize);
    for (int i = 0; i < 4; ++i) {
        file[static_cast<std::size_t>(8 + i)] = static_cast<unsigned char>(length >> (8 * i));
        file[static_cast<std::size_t>(12 + i)] = static_cast<unsigned char>(sum >> (8 * i));
    }
    for (std::size_t i = 0; i < version.size() && i < 6; ++i) file[16 + i] = static_cast<unsigned char>(version[i]);
    return file;
}

class FirmwarePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform.InstallSettings();
        // The page's printer exists in the fake spooler with its driver name and port.
        platform.spooler.printers = {{kPrinter, "ZELKA Calder LX9", "LX9USB:"}};
        // The fake link module answers for `printer`, whose sends, receives and status replies the
        // tests script.
        fakes::InstallFakeLink(platform.modules, printer);
        // Timers are driven by the fake desktop, so the progress dialog's time limit fires on the
        // virtual clock.
        platform.pump.timers = &platform.desktop;
        // The controls the page template creates, so the page finds each one when it opens.
        platform.desktop.templateControls[IDD_FIRMWARE_UPDATE_PAGE] = {
            IDC_FIRMWARE_UPDATE_FILE_LABEL,  IDC_FIRMWARE_UPDATE_FILE_NAME,          IDC_FIRMWARE_UPDATE_BROWSE,      IDC_FIRMWARE_UPDATE_VERSION_GROUP,
            IDC_FIRMWARE_UPDATE_INSTALLED_LABEL, IDC_FIRMWARE_UPDATE_INSTALLED_VERSION, IDC_FIRMWARE_UPDATE_FILE_VERSION_LABEL, IDC_FIRMWARE_UPDATE_FILE_VERSION,
            IDC_FIRMWARE_UPDATE_VERDICT,     IDC_FIRMWARE_UPDATE_UPDATE,             IDC_PAGE_HELP};
        // Every test starts with a printer that is ready until a document is spooled.
        printer.status = Restarting();
    }
    // Ready until the firmware goes out; then restarting for `restartReads` status reads.
    std::function<Bytes()> Restarting() {
        return [this] {
            // Before any document, each status read gives state 4. After one, the first
            // restartReads reads give state 2 and the next gives 4, so readsAfterSpool ends at
            // restartReads + 1 once the page sees ready.
            if (!platform.spooler.documents.empty() && readsAfterSpool++ < restartReads)
                return StatusReply({StateRecord(2)});
            return StatusReply({StateRecord(4)});
        };
    }
    void TearDown() override {
        // Tests that reset `page` destroy its window first; any page still open is destroyed here.
        if (page) platform.desktop.DestroyWindow(page->Window());
    }

    // The printer's answers to "VI", in order; nullopt: no answer.
    void Versions(std::initializer_list<std::optional<std::string>> versions) {
        for (const auto& version : versions) {
            if (!version) {
                // An unanswered request is scripted as two empty receives.
                printer.receives.push_back({0, {}});
                printer.receives.push_back({0, {}});
                continue;
            }
            // The reply carries the version after "VI:00" and ends in ';'.
            const std::string text = "@BDC PS\r\nVI:00" + *version + ";";
            printer.receives.push_back({static_cast<std::int32_t>(text.size()), Bytes(text.begin(), text.end())});
        }
    }
    // Creates the page as the main window does and activates it.
    void Open(LaunchMode mode = LaunchMode::Normal) {
        if (withLink) {
            // The link library is loaded before the context points at it; with withLink false the
            // page gets none.
            ASSERT_TRUE(link.Load());
        }
        // The test context is rebuilt on each Open, so a test can open, destroy and reopen the
        // page.
        test.emplace(platform, mode);
        test->printer.printer = kPrinter;
        test->context.link = withLink ? &link : nullptr;
        test->context.mainWindow = kMainWindow;
        page.emplace(test->context, kInfo, navigator);
        // The page is created modeless under the main window. Activation then asks the printer for
        // its version, and the handler's result is kept in `activation`.
        ASSERT_NE(platform.desktop.CreateModeless(*page, kMainWindow), 0u);
        activation = platform.desktop.SendPageEvent(page->Window(), PageEvent::Activate);
    }
    fakes::FakeDialog& Dialog() { return *platform.desktop.modeless.at(page->Window()).second; }
    std::string Field(int id) { return Dialog().controls[id].text; }
    bool UpdateEnabled() { return Dialog().controls[IDC_FIRMWARE_UPDATE_UPDATE].enabled; }
    std::string Text(int id) { return test->catalog.GetText(id); }
    std::string WriteFile(const std::string& path, const Bytes& bytes) {
        platform.files.Write(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    // nullopt makes the file dialog cancel. The path is queued before Browse is pressed because
    // the dialog takes it then.
    void Choose(std::optional<std::string> path) {
        platform.desktop.fileChoices.push_back(std::move(path));
        page->OnCommand(IDC_FIRMWARE_UPDATE_BROWSE, kButtonClicked);
        EXPECT_EQ(platform.desktop.fileOwners.back(), page->Window());  // the main window waits behind it
    }
    // Messages in the order shown, as text and icon, to compare with pairs built by M from catalog
    // texts.
    std::vector<std::pair<std::string, MessageIcon>> Messages() {
        std::vector<std::pair<std::string, MessageIcon>> shown;
        for (const auto& message : platform.desktop.messages) shown.push_back({message.text, message.icon});
        return shown;
    }
    std::pair<std::string, MessageIcon> M(int id, MessageIcon icon) { return {Text(id), icon}; }
    // The folder remembered after a good choice, read back from the settings store.
    std::string FwPath() {
        return SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey).ReadString(kSettingsSection, "FwPath");
    }
    // Chooses a newer file on a page that shows I01000, ready to update.
    void ReadyToUpdate(const std::string& version = "I01100") {
        // The caller must queue the installed version first. Messages from opening and choosing
        // are cleared so the test sees only what Update shows.
        Open();
        Choose(WriteFile("C:\\Firmware\\LX9\\new.upg", FirmwareFile(version, 3000)));
        ASSERT_TRUE(UpdateEnabled());
        platform.desktop.messages.clear();
    }

    const PageInfo kInfo{PageId::FirmwareUpdate, IDD_FIRMWARE_UPDATE_PAGE, 70000, 70001, false, 7};
    fakes::FakePlatform platform;
    fakes::FakePrinter printer;
    LinkLibrary link{platform.modules};
    // Cleared per case by tests that also run without the link library.
    bool withLink = true;
    std::optional<fakes::TestContext> test;
    RecordingNavigator navigator;
    std::optional<FirmwareUpdatePage> page;
    int activation = 0;
    // Counts status reads after the document went out, the final ready one included.
    int readsAfterSpool = 0;
    // Not-ready status reads after the spool; the endings test sets it per case.
    int restartReads = 5;
};

TEST_F(FirmwarePageTest, ActivationShowsTheInstalledVersion) {
    Versions({"I01000"});
    Open();
    EXPECT_EQ(activation, 1);
    // Activation sends one request to the printer and waits up to 10000 ms for the reply.
    EXPECT_EQ(printer.sent, (std::vector<Bytes>{{'V', 'I', 0x02, 0x00, 0x01, 0x00}}));
    EXPECT_EQ(printer.receiveWaits.front(), 10000u);
    EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION), "I01000");
    EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_FILE_VERSION), "");
    // With no file chosen the verdict field shows -1 and Update stays disabled.
    EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_VERDICT), "-1");
    EXPECT_FALSE(UpdateEnabled());
    EXPECT_TRUE(platform.desktop.messages.empty());
    // The wait dialog showed while the printer was asked, and is gone; so is the wait cursor.
    EXPECT_EQ(platform.desktop.modelessTemplates.back(), IDD_PROGRESS);
    EXPECT_EQ(platform.desktop.modeless.size(), 1u);
    EXPECT_EQ(platform.desktop.waitCursor, (std::vector<bool>{true, false}));
    EXPECT_FALSE(platform.desktop.disabledWindows.count(kMainWindow));
}

TEST_F(FirmwarePageTest, ActivationWithoutAnAnswer) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"silent printer", [&] { Versions({std::nullopt}); }},
        {"other reply", [&] { printer.receives.push_back({14, Bytes{'@', 'B', 'D', 'C', ' ', 'P', 'S', '\r', '\n', 'V', 'I', ':', 'N', 'A'}}); }},
        {"no link library", [&] { withLink = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A silent printer, a reply without a version and a missing link library all end the same
        // way: one warning 70900, with the 70009 text shown in place of a version.
        c.arrange();
        Open();
        EXPECT_EQ(activation, 1);
        EXPECT_EQ(Messages(), (std::vector{M(70900, MessageIcon::Warning)}));
        EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION), Text(70009));
        EXPECT_FALSE(UpdateEnabled());
        // A file chosen then is compared with the "Unknown" shown: its key is 0.
        Choose(WriteFile("C:\\fw\\new.upg", FirmwareFile("I01100", 10)));
        // The shown text's key is 0, so any valid file is newer (70006) and Update is allowed.
        EXPECT_TRUE(UpdateEnabled());
        EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_VERDICT), "70006");
        // The page is torn down and the script reset so the next cause starts from a fresh page.
        platform.desktop.DestroyWindow(page->Window());
        page.reset();
        platform.desktop.messages.clear();
        printer.receives.clear();
        withLink = true;
    }
}

TEST_F(FirmwarePageTest, BrowseChecksTheFileAndComparesTheVersions) {
    Versions({"I01000"});
    Open();
    const std::string newer = WriteFile("C:\\Firmware\\LX9\\new.upg", FirmwareFile("I01100", 3000));
    const std::string older = WriteFile("C:\\Firmware\\old.upg", FirmwareFile("I00900", 3000));
    const std::string same = WriteFile("C:\\same.upg", FirmwareFile("I01000", 0));
    Bytes damaged = FirmwareFile("I01200", 100);
    damaged.back() ^= 1;
    const std::string broken = WriteFile("C:\\Firmware\\broken.upg", damaged);
    const std::string notFirmware = WriteFile("C:\\Firmware\\other.upg", FirmwareFile("X01200", 100));
    const std::string empty = WriteFile("C:\\Firmware\\empty.upg", {});
    const std::string locked = WriteFile("C:\\Firmware\\locked.upg", FirmwareFile("I01200", 100));
    platform.files.lockedFiles.insert(locked);
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        std::vector<std::pair<std::string, MessageIcon>> messages;
        const char* initialFolder;  // asked of the dialog
        const char* fileName;       // shown afterwards
        const char* fileVersion;
        const char* verdict;
        bool update;
        const char* fwPath;  // remembered afterwards
    } cases[] = {
        {"cancel", std::nullopt, {}, "C:\\", "", "", "-1", false, ""},
        {"newer", newer, {}, "C:\\", "new.upg", "I01100", "70006", true, "C:\\Firmware\\LX9"},
        {"older", older, {}, "C:\\Firmware\\LX9", "old.upg", "I00900", "70007", false, "C:\\Firmware"},
        // A file that fails leaves the last good choice as it was.
        {"damaged", broken, {M(70902, MessageIcon::Error)}, "C:\\Firmware", "old.upg", "I00900", "70007", false,
         "C:\\Firmware"},
        {"not firmware", notFirmware, {M(70901, MessageIcon::Error)}, "C:\\Firmware", "old.upg", "I00900", "70007",
         false, "C:\\Firmware"},
        {"empty", empty, {M(70902, MessageIcon::Error)}, "C:\\Firmware", "old.upg", "I00900", "70007", false,
         "C:\\Firmware"},
        {"locked by another program", locked, {M(70902, MessageIcon::Error)}, "C:\\Firmware", "old.upg", "I00900",
         "70007", false, "C:\\Firmware"},
        {"gone", "C:\\Firmware\\gone.upg", {M(70902, MessageIcon::Error)}, "C:\\Firmware", "old.upg", "I00900",
         "70007", false, "C:\\Firmware"},
        // In a drive's root the whole path is remembered.
        {"same, in the root", same, {}, "C:\\Firmware", "same.upg", "I01000", "70008", true, "C:\\same.upg"},
    };
    // The last choice that raised no message; the page's ChosenPath must keep it through every
    // refused file.
    std::string lastGood;
    // Cases run in order on one page, so each starts from the folder and choice the previous good
    // one left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.desktop.messages.clear();
        Dialog().invalidated.clear();
        Choose(c.chosen);
        const OpenFileRequest& asked = platform.desktop.fileRequests.back();
        EXPECT_EQ(asked.initialFolder, c.initialFolder);
        EXPECT_EQ(asked.filter, "UPG File(*.UPG)|*.UPG||");
        EXPECT_EQ(asked.defaultExtension, "UPG");
        EXPECT_TRUE(asked.hideReadOnly);
        // A damaged, empty, locked or missing file gives error 70902, and a non-firmware version
        // gives 70901. None of these changes the shown name, version, verdict or remembered
        // folder.
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_FILE_NAME), c.fileName);
        EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_FILE_VERSION), c.fileVersion);
        EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_VERDICT), c.verdict);
        EXPECT_EQ(UpdateEnabled(), c.update);
        EXPECT_EQ(FwPath(), c.fwPath);
        // Only a good choice redraws the verdict.
        if (c.messages.empty() && c.chosen) {
            lastGood = *c.chosen;
            EXPECT_EQ(Dialog().invalidated, std::vector<int>{0});  // the verdict is drawn again
        }
        EXPECT_EQ(page->ChosenPath(), lastGood);
    }
}

TEST_F(FirmwarePageTest, PaintsTheVerdictInItsColour) {
    Versions({"I01000"});
    Open();
    // The verdict control gets a rectangle so the paint can be checked against it.
    Dialog().controls[IDC_FIRMWARE_UPDATE_VERDICT].rect = {20, 214, 580, 240};
    struct Case {
        const char* name;
        std::optional<std::string> version;  // of the chosen file; none: no file
        int text;
        bool red;
    } cases[] = {
        {"no file", std::nullopt, -1, false},
        {"newer", "I01100", 70006, false},
        {"older", "I00900", 70007, true},
        {"same", "I01000", 70008, false},
    };
    // Cases build on one page: no file first, then each choice replaces the last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.version) Choose(WriteFile("C:\\fw\\" + *c.version + ".upg", FirmwareFile(*c.version, 10)));
        fakes::RecordingCanvas canvas;
        // The page paints exactly one text, the verdict, right-aligned in the verdict rectangle in
        // the catalog's font for that text.
        page->OnPaint(canvas);
        ASSERT_EQ(canvas.texts.size(), 1u);
        EXPECT_EQ(canvas.texts[0].text, Text(c.text));
        EXPECT_EQ(canvas.texts[0].rect, (Rect{20, 214, 580, 240}));
        EXPECT_EQ(canvas.texts[0].align, TextAlign::Right);
        EXPECT_EQ(canvas.texts[0].font, test->catalog.GetFont(c.text));
        // Only the older-file verdict, 70007, is drawn in pure red; the others keep the canvas
        // colour.
        EXPECT_EQ(canvas.texts[0].color, c.red ? Rgb(255, 0, 0) : canvas.textColor);
    }
}

TEST_F(FirmwarePageTest, UpdateSendsTheFileAndConfirmsTheNewVersion) {
    Versions({"I01000", "I01100"});
    ReadyToUpdate();
    std::string waitCaption;
    std::uint32_t waitLimit = 0;
    bool cancelShown = true, mainDisabled = false;
    // Wraps the ready script so that each status read during the wait records four things: the
    // progress dialog's caption, its time-limit timer, whether Cancel shows, and whether the main
    // window is disabled.
    printer.status = [&, ready = printer.status] {
        for (auto& [window, entry] : platform.desktop.modeless) {
            if (entry.first->TemplateId() != IDD_PROGRESS) continue;
            waitCaption = entry.second->caption;
            waitLimit = entry.second->timers[ProgressDialog::kTimeLimitTimer];
            cancelShown = entry.second->controls[kIdCancel].shown;
            mainDisabled = platform.desktop.disabledWindows.count(kMainWindow) != 0;
        }
        return ready();
    };
    const std::uint64_t pressed = platform.clock.now;
    // Update spools the file, pauses, waits for ready and asks the version again, all within this
    // one call on the virtual clock.
    page->OnCommand(IDC_FIRMWARE_UPDATE_UPDATE, kButtonClicked);

    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    const auto& document = platform.spooler.documents[0];
    EXPECT_EQ(document.name, "TRLW Command");
    EXPECT_EQ(document.printer, kPrinter);
    // With I01000 installed, 16384 bytes of 0x11 lead the stream, followed by five header bytes,
    // five guard bytes and the file itself.
    Bytes expected(16384, 0x11);
    expected.insert(expected.end(), {0x1B, 0x7D, 0x01, 0x05, 0x00});
    expected.insert(expected.end(), kFirmwareGuard, kFirmwareGuard + 5);
    const Bytes file = FirmwareFile("I01100", 3000);
    expected.insert(expected.end(), file.begin(), file.end());
    EXPECT_EQ(document.bytes, expected);
    // 16384 + 5 + 5 = 16394 bytes go before the file; the logged 19426 is those plus 3000 data
    // bytes and a 32-byte firmware header.
    EXPECT_EQ(document.bytes.size(), file.size() + 16394);
    EXPECT_TRUE(document.ended);
    EXPECT_EQ(platform.log.With("raw document"),
              std::vector<std::string>{"raw document to \"" + kPrinter + "\": 19426 bytes, spooled"});

    ASSERT_EQ(Messages(), (std::vector{M(70903, MessageIcon::Information)}));
    // The success message comes no sooner than the restart pause after the press.
    EXPECT_GE(platform.desktop.messages[0].atMs - pressed, FirmwareUpdatePage::kRestartPauseMs);
    // The printer was left alone for 70 s, then asked every 2 s until it was ready.
    EXPECT_EQ(readsAfterSpool, restartReads + 1);
    EXPECT_EQ(waitCaption, Text(70110));
    // The wait dialog's time limit is the restart limit and it has no Cancel. The main window was
    // disabled during the wait and is enabled after it.
    EXPECT_EQ(waitLimit, FirmwareUpdatePage::kRestartLimitMs);
    EXPECT_FALSE(cancelShown);
    EXPECT_TRUE(mainDisabled);
    EXPECT_FALSE(platform.desktop.disabledWindows.count(kMainWindow));
    // The second scripted version, I01100, is read after the restart, so the page shows it and the
    // verdict becomes same (70008).
    EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION), "I01100");
    EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_VERDICT), "70008");
    // Every link open was closed again, and the page did not navigate anywhere.
    EXPECT_EQ(printer.opens, printer.closes);
    EXPECT_TRUE(navigator.shown.empty());
}

TEST_F(FirmwarePageTest, ABootLoaderTakesTheHeaderAtOnce) {
    // With I00000 installed, no 16384-byte lead goes before the header.
    Versions({"I00000", "I01100"});
    ReadyToUpdate();
    page->OnCommand(IDC_FIRMWARE_UPDATE_UPDATE, kButtonClicked);
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    Bytes expected = {0x1B, 0x7D, 0x01, 0x05, 0x00};
    expected.insert(expected.end(), kFirmwareGuard, kFirmwareGuard + 5);
    const Bytes file = FirmwareFile("I01100", 3000);
    expected.insert(expected.end(), file.begin(), file.end());
    // Only the header and the file: no unset byte follows them.
    EXPECT_EQ(platform.spooler.documents[0].bytes, expected);
    EXPECT_EQ(Messages(), (std::vector{M(70903, MessageIcon::Information)}));
}

TEST_F(FirmwarePageTest, EndingsAfterTheFileWentOut) {
    // Polls come every 2 s, so between the 70 s pause and the 150 s limit there are about (150 −
    // 70) / 2 = 40 reads. 41 not-ready reads run one past the limit, and a million never end.
    struct Case {
        const char* name;
        int restartReads;      // not-ready answers after the file went out
        std::optional<std::string> versionAfter;
        std::vector<int> texts;  // with their icons below
        std::vector<MessageIcon> icons;
        bool toMenu;
        const char* installedShown;  // 0: the text 70009
    } cases[] = {
        {"back with the new version", 5, "I01100", {70903}, {MessageIcon::Information}, false, "I01100"},
        {"back with another version", 5, "I01000", {70905}, {MessageIcon::Warning}, false, "I01000"},
        {"back without a version", 5, std::nullopt, {70905}, {MessageIcon::Warning}, false, nullptr},
        // Not ready within the limit (about 40 reads) but within the ready wait after it.
        {"late", 41, "I01100", {70904, 70903}, {MessageIcon::Warning, MessageIcon::Information}, false, "I01100"},
        {"never back", 1000000, std::nullopt, {70904, 70906}, {MessageIcon::Warning, MessageIcon::Warning}, true,
         "I01000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartReads = c.restartReads;
        // nullopt as the second version means the printer gives no version after the restart.
        Versions({"I01000", c.versionAfter});
        ReadyToUpdate();
        const std::uint64_t pressed = platform.clock.now;
        page->OnCommand(IDC_FIRMWARE_UPDATE_UPDATE, kButtonClicked);
        std::vector<std::pair<std::string, MessageIcon>> expected;
        for (std::size_t i = 0; i < c.texts.size(); ++i) expected.push_back(M(c.texts[i], c.icons[i]));
        ASSERT_EQ(Messages(), expected);
        // When the limit passed, warning 70904 comes at least kRestartLimitMs after the press; for
        // a printer that never returns, 70906 follows at least 10 s later.
        if (c.texts[0] == 70904) {
            EXPECT_GE(platform.desktop.messages[0].atMs - pressed, FirmwareUpdatePage::kRestartLimitMs);
            // The ready wait after it asks for 10 s more.
            EXPECT_GE(platform.desktop.messages[1].atMs - platform.desktop.messages[0].atMs, c.toMenu ? 10000u : 0u);
        }
        // Only a printer that never returns sends the user back to the menu.
        EXPECT_EQ(navigator.shown, c.toMenu ? std::vector<PageId>{PageId::Menu} : std::vector<PageId>{});
        // Without a version after the restart the 70009 text is shown, while a printer that never
        // returns keeps I01000.
        EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION), c.installedShown ? c.installedShown : Text(70009));
        EXPECT_EQ(printer.opens, printer.closes);
        // Whatever the ending, the wait dialog is gone and the main window is enabled again.
        EXPECT_EQ(platform.desktop.modeless.size(), 1u);  // no wait dialog left
        EXPECT_FALSE(platform.desktop.disabledWindows.count(kMainWindow));

        platform.desktop.DestroyWindow(page->Window());
        page.reset();
        navigator.shown.clear();
        platform.spooler.documents.clear();
        printer.receives.clear();
        readsAfterSpool = 0;
    }
}

TEST_F(FirmwarePageTest, UpdateRefusals) {
    const std::string path = "C:\\Firmware\\LX9\\new.upg";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int text;
        MessageIcon icon;
    } cases[] = {
        {"printer not ready", [&] { printer.status = [] { return StatusReply({StateRecord(2)}); }; }, 901,
         MessageIcon::Warning},
        // A console run or scheduled task works on the printer: nothing is asked or sent.
        {"another program at work", [&] { platform.locks.heldElsewhere.insert(PrinterLockName(kPrinter)); }, 901,
         MessageIcon::Warning},
        {"file gone", [&] { platform.files.Remove(path); }, 901, MessageIcon::Warning},
        {"file locked", [&] { platform.files.lockedFiles.insert(path); }, 901, MessageIcon::Warning},
        {"file shorter than its size", [&] { platform.files.reportedSizes[path] = 4000; }, 901, MessageIcon::Warning},
        {"spooler refuses", [&] { platform.spooler.failStartDocument = true; }, 901, MessageIcon::Warning},
        {"spooler takes part", [&] { platform.spooler.writeLimit = 100; }, 901, MessageIcon::Warning},
        {"write fails part way", [&] { platform.spooler.failWrite = true, platform.spooler.writeLimit = 16394 + 100; },
         901, MessageIcon::Warning},
        {"document not handed on", [&] { platform.spooler.failEndDocument = true; }, 901, MessageIcon::Warning},
        {"file grew past 4 GiB", [&] { platform.files.reportedSizes[path] = 0x100000000ull; }, 902,
         MessageIcon::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Versions({"I01000"});
        ReadyToUpdate();
        // These cause warning 901: printer not ready, another holder of the printer lock, a file
        // gone, locked or shorter than reported, and each spooler failure (a write failing 100
        // bytes into the file counts). A file reported past 4 GiB causes error 902.
        c.arrange();
        const std::uint64_t pressed = platform.clock.now;
        page->OnCommand(IDC_FIRMWARE_UPDATE_UPDATE, kButtonClicked);
        ASSERT_EQ(Messages(), (std::vector{M(c.text, c.icon)}));
        // No restart wait follows a refusal.
        EXPECT_LT(platform.desktop.messages[0].atMs - pressed, 60000u);
        // A refusal keeps the installed version shown.
        EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION), "I01000");
        // What the spooler took in part is thrown away: the printer never gets the
        // download header with a cut file behind it.
        for (const auto& document : platform.spooler.documents) {
            EXPECT_FALSE(document.ended);
            EXPECT_TRUE(document.aborted);
        }

        platform.desktop.DestroyWindow(page->Window());
        page.reset();
        printer.status = Restarting();
        // A fresh spooler drops the failure switches and documents but also its printer list, so
        // the printer is added again.
        platform.spooler = fakes::FakeSpooler();
        platform.spooler.printers = {{kPrinter, "ZELKA Calder LX9", "LX9USB:"}};
        platform.files.lockedFiles.clear();
        platform.files.reportedSizes.clear();
        platform.locks.heldElsewhere.clear();
        printer.receives.clear();
    }
}

// Browse checked the file; by Update it may have been replaced, cut or emptied. What was
// read for the stream is checked again, and a file that fails goes nowhere.
TEST_F(FirmwarePageTest, UpdateChecksTheFileAgain) {
    const std::string path = "C:\\Firmware\\LX9\\new.upg";
    const Bytes chosen = FirmwareFile("I01100", 3000);
    struct Case {
        const char* name;
        Bytes now;  // the file at Update
        int text;
    } cases[] = {
        {"checksum broken", [&] { Bytes b = chosen; b.back() ^= 1; return b; }(), 70902},
        {"cut", Bytes(chosen.begin(), chosen.begin() + 2000), 70902},
        {"cut to its header", Bytes(chosen.begin(), chosen.begin() + 32), 70902},
        {"cut inside its header", Bytes(chosen.begin(), chosen.begin() + 20), 70902},
        {"emptied", {}, 70902},
        {"grown", [&] { Bytes b = chosen; b.push_back(0); return b; }(), 70902},
        {"no longer firmware", FirmwareFile("X01100", 3000), 70901},
        // A sound file, but not the version the verdict was given for.
        {"replaced by an older one", FirmwareFile("I00900", 3000), 70902},
    };
    // Each case rewrites the file on disk after Browse accepted it as I01100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Versions({"I01000"});
        ReadyToUpdate();
        WriteFile(path, c.now);
        page->OnCommand(IDC_FIRMWARE_UPDATE_UPDATE, kButtonClicked);
        // Each changed file is refused with an error before the printer is opened. The error is
        // 70901 when the file no longer reads as firmware. Every other change gives 70902,
        // including a sound older file whose version differs from the one judged.
        EXPECT_EQ(Messages(), (std::vector{M(c.text, MessageIcon::Error)}));
        EXPECT_TRUE(platform.spooler.documents.empty());
        EXPECT_TRUE(platform.spooler.calls.empty());  // the printer was not even opened
        // The file version shown stays the one checked at Browse.
        EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_FILE_VERSION), "I01100");

        platform.desktop.DestroyWindow(page->Window());
        page.reset();
        platform.spooler.calls.clear();
        printer.receives.clear();
    }
}

// The 70 s after the file went out pass in rests that end when a message comes, not in
// a loop that wakes every millisecond to look for one.
TEST_F(FirmwarePageTest, ThePauseAfterTheFileRests) {
    Versions({"I01000", "I01100"});
    ReadyToUpdate();
    bool pausing = false;
    int passes = 0, sleeps = 0;
    std::uint64_t began = 0, ended = 0;
    // Counts message-pump passes from the moment the document is spooled until the first status
    // read, which ends the pause.
    platform.pump.onDispatch = [&] {
        if (platform.spooler.documents.empty() || ended) return;
        if (!pausing) {
            pausing = true;
            began = platform.clock.now;
            sleeps = platform.clock.sleeps;
        }
        ++passes;
    };
    // The first status read after the pause records the time and how many clock sleeps happened
    // during it.
    printer.status = [&, ready = printer.status] {
        if (pausing && !ended) {
            ended = platform.clock.now;
            sleeps = platform.clock.sleeps - sleeps;
        }
        return ready();
    };
    page->OnCommand(IDC_FIRMWARE_UPDATE_UPDATE, kButtonClicked);
    ASSERT_EQ(Messages(), (std::vector{M(70903, MessageIcon::Information)}));
    ASSERT_TRUE(pausing);
    EXPECT_GE(ended - began, FirmwareUpdatePage::kRestartPauseMs - 20);
    // No sleep was used: the pause waits on the message pump.
    EXPECT_EQ(sleeps, 0);
    // At most one pass for each rest of 100 ms (the pump's own steps only shorten the wait).
    EXPECT_LE(passes, static_cast<int>(FirmwareUpdatePage::kRestartPauseMs / 100) + 2);
}

TEST_F(FirmwarePageTest, WithoutTheLinkLibraryTheFileStillGoesOut) {
    // Without the link library the page cannot ask the version, so no version reply is scripted.
    withLink = false;
    Open();
    Choose(WriteFile("C:\\fw\\new.upg", FirmwareFile("I01100", 100)));
    platform.desktop.messages.clear();
    page->OnCommand(IDC_FIRMWARE_UPDATE_UPDATE, kButtonClicked);
    EXPECT_EQ(platform.spooler.documents.size(), 1u);
    // Nothing can tell that the printer came back, nor its version.
    EXPECT_EQ(Messages(), (std::vector{M(70904, MessageIcon::Warning), M(70905, MessageIcon::Warning)}));
    // The installed version stays the 70009 text, since none could be read at activation either.
    EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION), Text(70009));
}

TEST_F(FirmwarePageTest, ReviewModeShowsEveryEnding) {
    // In review mode activation shows every ending message once, in this order, though nothing was
    // updated.
    Open(LaunchMode::UiReview);
    EXPECT_EQ(activation, 1);
    // The version is still asked for; its absence is not reported before the review.
    EXPECT_EQ(printer.sent.size(), 1u);
    EXPECT_EQ(Messages(), (std::vector{M(70900, MessageIcon::Warning), M(70902, MessageIcon::Error),
                                       M(70901, MessageIcon::Error), M(70904, MessageIcon::Warning),
                                       M(70906, MessageIcon::Warning), M(70903, MessageIcon::Information),
                                       M(70905, MessageIcon::Warning)}));
    EXPECT_EQ(Field(IDC_FIRMWARE_UPDATE_INSTALLED_VERSION), Text(70009));
}

TEST_F(FirmwarePageTest, HelpOpensTheFirmwareTopic) {
    Versions({"I01000"});
    Open();
    // Help opens a document whose location names the firmware topic.
    page->OnCommand(IDC_PAGE_HELP, kButtonClicked);
    ASSERT_EQ(platform.desktop.opened.size(), 1u);
    EXPECT_NE(platform.desktop.opened[0].second.find("firmware.html"), std::string::npos);
}

// In the whole program: from the menu to the firmware page, and back to the menu when
// the printer does not return after an update.
TEST(FirmwarePageInTheProgram, APrinterThatNeverReturnsLeavesForTheMenu) {
    fakes::FakePlatform platform;
    fakes::FakePrinter printer;
    platform.InstallSettings();
    platform.spooler.printers = {{kPrinter, "ZELKA Calder LX9", "LX9USB:"}};
    // The registry holds the driver key and a subkey named for the printer's driver.
    const std::string driverKey = "HKLM\\Software\\ZELKA\\HLX3\\Driver";
    platform.registry.keys = {"HKLM\\Software", "HKLM\\Software\\ZELKA", "HKLM\\Software\\ZELKA\\HLX3", driverKey,
                              driverKey + "\\ZELKA Calder LX9"};
    fakes::InstallFakeLink(platform.modules, printer);
    platform.pump.timers = &platform.desktop;
    const std::string reply = "@BDC PS\r\nVI:00I01000;";
    // The only version reply, I01000, is for activation; none is queued for after the update.
    printer.receives.push_back({static_cast<std::int32_t>(reply.size()), Bytes(reply.begin(), reply.end())});
    // Ready until the document is spooled, then never ready again, so the update ends with the
    // printer not returning.
    printer.status = [&] {
        return StatusReply({StateRecord(platform.spooler.documents.empty() ? 4 : 2)});
    };
    platform.files.Write("C:\\fw\\new.upg", [] {
        const Bytes file = FirmwareFile("I01100", 100);
        return std::string(file.begin(), file.end());
    }());
    bool ran = false;
    // Runs inside the main window's modal loop. It opens the firmware page from the menu, chooses
    // and sends the file, and expects the main window to be back on the menu.
    platform.desktop.whileModal = [&](DialogPage& window, fakes::FakeDialog&) {
        auto& main = static_cast<MainWindow&>(window);
        main.Page(PageId::Menu)->OnCommand(IDC_MENU_OPEN_FIRMWARE_UPDATE, kButtonClicked);
        ASSERT_EQ(main.CurrentPage(), IndexOf(PageId::FirmwareUpdate));
        auto& page = static_cast<FirmwareUpdatePage&>(*main.Page(PageId::FirmwareUpdate));
        platform.desktop.fileChoices.push_back("C:\\fw\\new.upg");
        page.OnCommand(IDC_FIRMWARE_UPDATE_BROWSE, kButtonClicked);
        page.OnCommand(IDC_FIRMWARE_UPDATE_UPDATE, kButtonClicked);
        EXPECT_EQ(main.CurrentPage(), IndexOf(PageId::Menu));
        ran = true;
    };
    // Run returns once the modal loop ends; the last message shown must be 70906.
    ServiceApp app(platform.Get());
    app.Run();
    EXPECT_TRUE(ran);
    ASSERT_GE(platform.desktop.messages.size(), 2u);
    EXPECT_EQ(platform.desktop.messages.back().text, app.Catalog().GetText(70906));
}

}  // namespace
}  // namespace trelwick
