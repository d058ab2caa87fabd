/*
 * Drives ServiceApp on a fake platform that records message boxes, modal and modeless dialogs,
 * mutexes, fonts, image lists, module lookups and log lines. Start-up reads the launch mode,
 * checks the required settings files before any mutex or dialog, shows a start picture ahead of
 * the link library, and runs the main window as a modal dialog. The desktop's whileModal hook runs
 * while that window is up, so tests inspect live state there and end the dialog themselves; after
 * Run they check what was released. Smaller tests cover the driver list, the close prompt and ink
 * labels.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/InkLabelList.h"
#include "app/ServiceApp.h"
#include "driver/DriverMediaList.h"
#include "driver/DriverSettingsLibrary.h"
#include "fakes/FakeDriverModule.h"
#include "fakes/Fakes.h"
#include "link/LinkLibrary.h"
#include "resources/MainWindowIds.h"
#include "resources/PageDialogIds.h"
#include "resources/VersionDialogIds.h"

namespace trelwick {
namespace {

// Each test starts from the full settings install and one printer, and removes or rewrites files
// from there.
class ServiceAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform.InstallSettings();
        platform.spooler.printers = {{"Calder LX9 Local", "ZELKA Calder LX9", "LX9USB:"}};
    }
    fakes::FakePlatform platform;
};

TEST_F(ServiceAppTest, LaunchModeFromSettingLaunch) {
    struct Case {
        const char* content;
        LaunchMode mode;
    } cases[] = {
        {"Ope=U\n", LaunchMode::UiReview},
        {"Ope=P\n", LaunchMode::P},
        {"Ope=N\n", LaunchMode::Normal},
        {"Ope=u\n", LaunchMode::Normal},
        {"Ope = U\n", LaunchMode::Normal},
        {"Ope=U \n", LaunchMode::Normal},
        {"Ope=UU\n", LaunchMode::Normal},
        {"Ope:Mode\nMode=U\n", LaunchMode::UiReview},
        {"Ope:Ope\n", LaunchMode::Normal},
        {"", LaunchMode::Normal},
    };
    // Only the exact lines Ope=U and Ope=P pick a mode: other case, spaces or extra letters give
    // Normal, as does an empty file. A line Ope:Mode makes the Mode key's value count, while
    // Ope:Ope gives Normal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        platform.WriteSetting("Setting_Launch.ini", c.content);
        ServiceApp app(platform.Get());
        EXPECT_EQ(app.ReadLaunchMode(), c.mode);
    }
    // A missing file also gives Normal.
    platform.files.Remove(platform.SettingsPath("Setting_Launch.ini"));
    ServiceApp app(platform.Get());
    EXPECT_EQ(app.ReadLaunchMode(), LaunchMode::Normal);
}

TEST_F(ServiceAppTest, FoldersFromModulePath) {
    struct Case {
        const char* module;
        const char* folder;
    } cases[] = {
        {"C:\\Program Files\\Trelwick 2\\Trelwick2.exe", "C:\\Program Files\\Trelwick 2"},
        {"Trelwick2.exe", ""},
    };
    for (const Case& c : cases) {
        platform.files.moduleFileName = c.module;
        ServiceApp app(platform.Get());
        // The module folder is everything before the last backslash, empty for a bare name; the
        // settings folder appends \Settings even then.
        EXPECT_EQ(app.GetModuleFolder(), c.folder);
        EXPECT_EQ(app.GetSettingsFolder(), std::string(c.folder) + "\\Settings");
    }
}

TEST_F(ServiceAppTest, EachMissingRequiredFileEndsWithTheBuiltInMessage) {
    for (const char* name : {"Printer.ini", "L_Refer.ini", "Localize.ini", "L_Const.ini", "L_Font.ini",
                             "Manual.ini", "Media.ini"}) {
        SCOPED_TRACE(name);
        fakes::FakePlatform fresh;
        fresh.InstallSettings();
        fresh.files.Remove(fresh.SettingsPath(name));
        ServiceApp app(fresh.Get());
        // Any one required file missing stops the run with one error box, the built-in text,
        // catalog text 0 as caption and no owner, before any dialog runs or mutex is made.
        EXPECT_NE(app.Run(), 0);
        ASSERT_EQ(fresh.desktop.messages.size(), 1u);
        const auto& message = fresh.desktop.messages[0];
        EXPECT_EQ(message.text, kMissingFileMessage);
        EXPECT_EQ(message.caption, app.Catalog().GetText(0));
        EXPECT_EQ(message.icon, MessageIcon::Error);
        EXPECT_EQ(message.owner, 0u);
        EXPECT_TRUE(fresh.desktop.modalRuns.empty());
        EXPECT_TRUE(fresh.desktop.mutexHandles.empty());
    }
}

TEST_F(ServiceAppTest, SettingLaunchIsNotRequired) {
    // Setting_Launch.ini is optional: without it the run shows no message and opens the main
    // window.
    platform.files.Remove(platform.SettingsPath("Setting_Launch.ini"));
    ServiceApp app(platform.Get());
    app.Run();
    EXPECT_TRUE(platform.desktop.messages.empty());
    EXPECT_EQ(platform.desktop.modalRuns, std::vector<int>{IDD_MAIN_WINDOW});
}

TEST_F(ServiceAppTest, ReviewModeRunsWithoutRequiredFiles) {
    for (const char* name : {"Printer.ini", "Localize.ini", "Manual.ini"})
        platform.files.Remove(platform.SettingsPath(name));
    platform.WriteSetting("Setting_Launch.ini", "Ope=U\n");
    // In review mode three required files and every printer may be missing and the main window
    // still opens.
    platform.spooler.printers.clear();  // no printer either
    ServiceApp app(platform.Get());
    app.Run();
    EXPECT_EQ(platform.desktop.modalRuns, std::vector<int>{IDD_MAIN_WINDOW});
    // The menu page, shown first, goes through every message it and start-up can show.
    std::vector<std::string> texts;
    for (const auto& message : platform.desktop.messages) texts.push_back(message.text);
    // The missing-file message comes first, then these catalog texts in order; changing the menu
    // page's messages or their order changes this list.
    const std::vector<std::string> expected = {kMissingFileMessage,   app.Catalog().GetText(904),
                                               app.Catalog().GetText(905), app.Catalog().GetText(906),
                                               app.Catalog().GetText(901), app.Catalog().GetText(902),
                                               app.Catalog().GetText(900)};
    EXPECT_EQ(texts, expected);
}

TEST_F(ServiceAppTest, SecondInstanceActivatesTheFirstAndShowsNothing) {
    // A Trelwick2 mutex already present makes Run return 0 after activating the window of that
    // name, with no message and no dialog.
    platform.desktop.mutexes.insert("Trelwick2");
    ServiceApp app(platform.Get());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(platform.desktop.activated, std::vector<std::string>{"Trelwick2"});
    EXPECT_TRUE(platform.desktop.messages.empty());
    EXPECT_TRUE(platform.desktop.modalRuns.empty());
}

TEST_F(ServiceAppTest, NormalRunHoldsMutexAndLinkOnlyWhileTheWindowRuns) {
    bool mutexHeld = false;
    bool inkLabelsThere = false;
    ServiceApp app(platform.Get());
    // Inside the modal run the mutex, the five shared objects and the dialog's Trelwick2 property
    // of 1 exist; ending the dialog here lets Run return.
    platform.desktop.whileModal = [&](DialogPage&, fakes::FakeDialog& dialog) {
        mutexHeld = platform.desktop.MutexExists("Trelwick2");
        inkLabelsThere = app.InkLabels() && app.Media() && app.Papers() && app.Link() && app.DriverSettings();
        EXPECT_EQ(dialog.properties["Trelwick2"], 1u);
        EXPECT_EQ(dialog.caption, app.Catalog().GetText(0));
        dialog.End(1);
    };
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(mutexHeld);
    EXPECT_TRUE(inkLabelsThere);
    // After Run the mutex, link library and ink labels are released and no image list or font
    // remains.
    EXPECT_FALSE(platform.desktop.MutexExists("Trelwick2"));
    EXPECT_EQ(app.Link(), nullptr);
    EXPECT_EQ(app.InkLabels(), nullptr);
    EXPECT_TRUE(platform.desktop.imageLists.empty());
    EXPECT_TRUE(platform.desktop.fonts.empty());  // every font deleted at the end
    // Asked for by its bare name; there is none, and the log says so.
    EXPECT_EQ(platform.modules.finds, std::vector<std::string>{"QLAPI.DLL"});
    const auto& lines = platform.log.lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "link library not used: QLAPI.DLL not found in the program's folder or the system folder"),
              lines.end());
}

// The picture comes before the slow part of start-up: the common controls, the link
// library and the main window; it has no owner, and it is gone when the menu page shows.
TEST_F(ServiceAppTest, StartPictureShowsFirstAndGoesBeforeTheMenuPage) {
    ServiceApp app(platform.Get());
    bool pictureGone = false;
    platform.desktop.whileModal = [&](DialogPage&, fakes::FakeDialog& dialog) {
        pictureGone = platform.desktop.modeless.size() == 16;  // the pages and their windows only
        dialog.End(1);
    };
    app.Run();
    // Only the start picture's template, IDD_VERSION, is made before the common controls; it is
    // also the first modeless window and has parent 0.
    EXPECT_EQ(platform.desktop.templatesBeforeControls, std::vector<int>{IDD_VERSION});
    ASSERT_FALSE(platform.desktop.modelessTemplates.empty());
    EXPECT_EQ(platform.desktop.modelessTemplates.front(), IDD_VERSION);
    EXPECT_EQ(platform.desktop.modelessParents.front(), 0u);
    const auto& lines = platform.log.lines;
    const auto shown = std::find(lines.begin(), lines.end(), "start picture shown");
    // rfind(prefix, 0) == 0 tests that a line starts with "link library ", so the picture's log
    // line must come before the first such line.
    EXPECT_LT(shown, std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& line) { return line.rfind("link library ", 0) == 0; }));
    EXPECT_TRUE(pictureGone);
}

TEST_F(ServiceAppTest, SharedObjectFailures) {
    {
        fakes::FakePlatform fresh;
        fresh.InstallSettings();
        // Without the ink label bitmap the run stops with catalog text 902 as an error, the start
        // picture closed and the mutex released; no main window runs.
        fresh.desktop.missingBitmaps.insert(IDB_INK_LABELS);
        ServiceApp app(fresh.Get());
        app.Run();
        ASSERT_EQ(fresh.desktop.messages.size(), 1u);
        EXPECT_EQ(fresh.desktop.messages[0].text, app.Catalog().GetText(902));
        EXPECT_FALSE(fresh.desktop.messages[0].text.empty());
        EXPECT_EQ(fresh.desktop.messages[0].icon, MessageIcon::Error);
        EXPECT_TRUE(fresh.desktop.modalRuns.empty());
        EXPECT_TRUE(fresh.desktop.modeless.empty());  // the start picture closed
        EXPECT_FALSE(fresh.desktop.MutexExists("Trelwick2"));
    }
    {
        fakes::FakePlatform fresh;
        fresh.InstallSettings();
        // Media.ini claims two entries but holds one, and this is reported like a missing file.
        fresh.WriteSetting("Media.ini", "MEDIA_NUM=2\nMEDIA01=1,2,3\n");
        ServiceApp app(fresh.Get());
        app.Run();
        ASSERT_EQ(fresh.desktop.messages.size(), 1u);
        EXPECT_EQ(fresh.desktop.messages[0].text, kMissingFileMessage);
        EXPECT_TRUE(fresh.desktop.modalRuns.empty());
    }
}

// PRINTER_NUM counts entries PRINTER1 to PRINTERn with no zero padding; only those are searched,
// names match case and all, and a zero, absent or non-number count lists nothing. A count of
// 2147483647 with one entry still answers false.
TEST_F(ServiceAppTest, ListedDrivers) {
    struct Case {
        const char* printerIni;
        const char* driver;
        bool listed;
    } cases[] = {
        {"PRINTER_NUM=1\nPRINTER1=ZELKA Calder LX9\n", "ZELKA Calder LX9", true},
        {"PRINTER_NUM=1\nPRINTER1=ZELKA Calder LX9\n", "zelka calder lx9", false},
        {"PRINTER_NUM=2\nPRINTER1=A\nPRINTER2=ZELKA Calder LX9\n", "ZELKA Calder LX9", true},
        {"PRINTER_NUM=1\nPRINTER1=A\nPRINTER2=ZELKA Calder LX9\n", "ZELKA Calder LX9", false},
        {"PRINTER_NUM=0\nPRINTER1=ZELKA Calder LX9\n", "ZELKA Calder LX9", false},
        {"PRINTER1=ZELKA Calder LX9\n", "ZELKA Calder LX9", false},
        {"PRINTER_NUM=x\nPRINTER1=ZELKA Calder LX9\n", "ZELKA Calder LX9", false},
        {"PRINTER_NUM=2\nPRINTER01=ZELKA Calder LX9\n", "ZELKA Calder LX9", false},
        {"PRINTER_NUM=2147483647\nPRINTER1=A\n", "ZELKA Calder LX9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printerIni);
        platform.WriteSetting("Printer.ini", c.printerIni);
        ServiceApp app(platform.Get());
        EXPECT_EQ(app.IsListedDriver(c.driver), c.listed);
    }
}

TEST_F(ServiceAppTest, CloseRequestAsksAndOnlyOkCloses) {
    ServiceApp app(platform.Get());
    std::vector<bool> endedAfter;
    platform.desktop.answers = {kAnswerCancel, kAnswerOk};
    platform.desktop.whileModal = [&](DialogPage& page, fakes::FakeDialog& dialog) {
        // Esc and Enter arrive as kIdCancel and kIdOk and leave the window open. OnClose and
        // ID_MENU_EXIT each ask with catalog text 900, OK/Cancel and an owner; the queued answers
        // make the first Cancel and the second OK, and only OK ends the dialog and removes its
        // Trelwick2 property.
        page.OnCommand(kIdCancel, 0);  // Esc does not close
        page.OnCommand(kIdOk, 0);      // nor does Enter
        endedAfter.push_back(dialog.ended);
        page.OnClose();
        endedAfter.push_back(dialog.ended);
        EXPECT_TRUE(dialog.properties.count("Trelwick2"));
        page.OnCommand(ID_MENU_EXIT, 0);
        endedAfter.push_back(dialog.ended);
        EXPECT_FALSE(dialog.properties.count("Trelwick2"));
    };
    app.Run();
    EXPECT_EQ(endedAfter, (std::vector<bool>{false, false, true}));
    ASSERT_EQ(platform.desktop.messages.size(), 2u);
    for (const auto& message : platform.desktop.messages) {
        EXPECT_EQ(message.text, app.Catalog().GetText(900));
        EXPECT_EQ(message.caption, app.Catalog().GetText(0));
        EXPECT_EQ(message.icon, MessageIcon::Information);
        EXPECT_EQ(message.buttons, MessageButtons::OkCancel);
        EXPECT_NE(message.owner, 0u);
    }
}

TEST(InkLabelList, LabelForPosition) {
    // Eight-ink printer from the first label: Mk C M Y Pk Lc Lm Lk.
    // Without the first: C M Y Pk Lc Lm Lk. Four-ink: Mk C M Y, then Mk2 C2 M2 Y2.
    struct Case {
        int inkSet, index;
        bool fromFirst;
        int label;
    } cases[] = {
        {0, 0, true, -1}, {3, 1, true, -1}, {8, 0, true, 0}, {8, 7, true, 7}, {8, 0, false, 1},
        {8, 6, false, 7}, {4, 3, true, 3},  {4, 4, true, 8}, {4, 7, true, 11}, {4, 2, false, 3},
        {4, 3, false, 8}, {4, 6, false, 11},
    };
    // LabelFor gives -1 for ink sets other than 4 and 8. Otherwise the position is index, plus 1
    // when not counting from the first label; eight inks return it as is, four inks map positions
    // 4 to 7 to labels 8 to 11. So {4, 3, false}: 3 + 1 = 4, giving 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inkSet * 100 + c.index * 10 + c.fromFirst);
        EXPECT_EQ(InkLabelList::LabelFor(c.inkSet, c.index, c.fromFirst), c.label);
    }
}

TEST(InkLabelList, DrawsOnlyWithAKnownInkSet) {
    fakes::FakeDesktop desktop;
    InkLabelList labels(desktop);
    ASSERT_TRUE(labels.Create());
    fakes::RecordingCanvas canvas;
    // Before SetInkSetSize nothing is drawn; with a set of 4, index 4 from the first draws label 8
    // at the given x and y.
    labels.Draw(canvas, 10, 85, 0, true);
    EXPECT_TRUE(canvas.drawn.empty());
    labels.SetInkSetSize(4);
    labels.Draw(canvas, 66, 85, 4, true);
    ASSERT_EQ(canvas.drawn.size(), 1u);
    EXPECT_EQ(canvas.drawn[0].index, 8);
    EXPECT_EQ(canvas.drawn[0].x, 66);
    EXPECT_EQ(canvas.drawn[0].y, 85);
}

}  // namespace
}  // namespace trelwick

namespace trelwick {
namespace {

// The application keeps the driver's media names while the main window runs, so a page
// that comes back to the same printer still finds them.
TEST(ServiceAppMediaCache, LivesWhileTheMainWindowRuns) {
    fakes::FakePlatform platform;
    platform.InstallSettings();
    platform.spooler.printers = {{"Calder LX9 Local", "ZELKA Calder LX9", "LX9USB:"}};
    // fakes::DriverState is reached without the platform, so it is reset before this test gives
    // the printer its media.
    fakes::ResetDriverState();
    fakes::DriverState().printers["Calder LX9 Local"].media = {{101, "Plain Paper"}, {112, "Photo Gloss"}};
    // No driver folder is known: the program's own folder serves, by its full path.
    platform.modules.modules["C:\\Program\\QSSET32.DLL"] = fakes::DriverModule();
    ServiceApp app(platform.Get());
    std::vector<int> counts;
    platform.desktop.whileModal = [&](DialogPage&, fakes::FakeDialog&) {
        DriverSettingsLibrary& library = *app.DriverSettings();
        library.Load("Calder LX9 Local");
        for (int page = 0; page < 2; ++page) {
            // Two lists for the same printer in one modal run both see two media, while GetRange
            // runs only twice in all, so the second list reuses what the first built.
            DriverMediaList list(&library, "Calder LX9 Local", "LX9USB:");
            counts.push_back(list.Count());
        }
    };
    app.Run();
    EXPECT_EQ(counts, (std::vector<int>{2, 2}));
    EXPECT_EQ(fakes::DriverState().Count("GetRange"), 2);  // built once: count, then ids
}

}  // namespace
}  // namespace trelwick
