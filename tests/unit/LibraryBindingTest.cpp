/*
 * Tests the two library bindings against a fake module loader, whose modules map entry-point names
 * to the fake functions here and which records each find and load and the header it reports for a
 * path. LinkLibrary is driven through Load, the forwarding calls and Unload, with the global
 * g_link counting the fake calls and choosing what initialisation returns. Each test checks both
 * what a binding returns and what it writes to the log and to Problem(). DriverSettingsLibrary is
 * checked the same way, after its path is derived from the driver path that the fake spooler gives
 * for a printer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/ImageHeader.h"
#include "driver/DriverSettingsLibrary.h"
#include "fakes/Fakes.h"
#include "link/LinkLibrary.h"

namespace trelwick {
namespace {

// A link library whose entries count their calls.
struct LinkCalls {
    // Call counts of the three fakes that tests check, and initializeResult, which FakeInitialize
    // returns so a test can make initialisation refuse.
    int initialize = 0, release = 0, send = 0;
    std::int32_t initializeResult = 0;
} g_link;

// A non-zero result, 3 or -3 below, makes Load return false while the library stays loaded.
std::int32_t FakeInitialize() { ++g_link.initialize; return g_link.initializeResult; }
std::int32_t FakeRelease() { ++g_link.release; return 0; }
std::int32_t FakeGetDeviceId(std::int32_t, const char*, char*, std::uint32_t*) { return 0; }
std::int32_t FakeGetAvailableChannel(std::int32_t, const char*, void*, std::uint32_t*) { return -4; }
std::int32_t FakeOpenChannel(std::int32_t, const char*, std::uint32_t) { return 5; }
std::int32_t FakeCloseChannel(std::int32_t) { return 0; }
std::int32_t FakeSetOption(std::int32_t, std::int32_t, void*, std::uint32_t) { return 0; }
std::int32_t FakeGetOption(std::int32_t, std::int32_t, void*, std::uint32_t*) { return 0; }
std::int32_t FakeReceiveCancel(std::int32_t) { return 0; }
std::int32_t FakeGetStatus(std::int32_t, unsigned char*, std::uint32_t*) { return 20; }
// Returning the count as the bytes sent makes Send(5, bytes, 6) answer 6, showing that the call
// reached this fake.
std::int32_t FakeSend(std::int32_t, const unsigned char*, std::uint32_t count) {
    ++g_link.send;
    return static_cast<std::int32_t>(count);
}
std::int32_t FakeReceive(std::int32_t, unsigned char*, std::uint32_t*, std::uint32_t) { return 0; }

// Maps all twelve entry-point names to their fakes; tests erase names from a copy to build a
// partial module.
fakes::FakeModuleLoader::Module FullLinkModule() {
    return {
        {"QLInitialize", reinterpret_cast<void*>(&FakeInitialize)},
        {"QLRelease", reinterpret_cast<void*>(&FakeRelease)},
        {"QLGetDeviceID", reinterpret_cast<void*>(&FakeGetDeviceId)},
        {"QLGetAvailableChannel", reinterpret_cast<void*>(&FakeGetAvailableChannel)},
        {"QLOpenChannel", reinterpret_cast<void*>(&FakeOpenChannel)},
        {"QLCloseChannel", reinterpret_cast<void*>(&FakeCloseChannel)},
        {"QLSetOption", reinterpret_cast<void*>(&FakeSetOption)},
        {"QLGetOption", reinterpret_cast<void*>(&FakeGetOption)},
        {"QLReceiveCancel", reinterpret_cast<void*>(&FakeReceiveCancel)},
        {"QLGetStatus", reinterpret_cast<void*>(&FakeGetStatus)},
        {"QLSend", reinterpret_cast<void*>(&FakeSend)},
        {"QLReceive", reinterpret_cast<void*>(&FakeReceive)},
    };
}

class LinkLibraryTest : public ::testing::Test {
protected:
    // g_link is global and shared by every test, so without this reset the call counts and
    // initializeResult would carry over from the test before.
    void SetUp() override { g_link = {}; }
    fakes::FakeModuleLoader loader;
};

// The loader holds no module, so Load fails and every forwarding call answers kLinkMissing; Unload
// with nothing loaded returns false.
TEST_F(LinkLibraryTest, MissingLibraryAnswersMinus100) {
    LinkLibrary link(loader);
    EXPECT_FALSE(link.Load());
    std::uint32_t size = 256;
    char buffer[256];
    unsigned char bytes[4] = {};
    EXPECT_EQ(link.GetDeviceId("P", buffer, &size), kLinkMissing);
    EXPECT_EQ(link.GetAvailableChannel("P", nullptr, &size), kLinkMissing);
    EXPECT_EQ(link.OpenChannel("P", 4), kLinkMissing);
    EXPECT_EQ(link.CloseChannel(1), kLinkMissing);
    EXPECT_EQ(link.GetStatus(1, bytes, &size), kLinkMissing);
    EXPECT_EQ(link.Send(1, bytes, 4), kLinkMissing);
    EXPECT_EQ(link.Receive(1, bytes, &size, 10000), kLinkMissing);
    EXPECT_FALSE(link.Unload());
}

TEST_F(LinkLibraryTest, FullLibraryLoadsOnceAndUnloads) {
    loader.modules["QLAPI.DLL"] = FullLinkModule();
    {
        LinkLibrary link(loader);
        EXPECT_TRUE(link.Load());
        EXPECT_TRUE(link.Load());  // already loaded: no second load
        // Only one load reaches the loader even though Load was called twice.
        EXPECT_EQ(loader.loads.size(), 1u);
        EXPECT_EQ(g_link.initialize, 1);
        unsigned char bytes[6] = {};
        EXPECT_EQ(link.Send(5, bytes, 6), 6);
        EXPECT_TRUE(link.Unload());
        // The loader's count of modules held goes back to zero after Unload.
        EXPECT_EQ(loader.loaded, 0);
        EXPECT_EQ(link.Send(5, bytes, 6), kLinkMissing);  // slots emptied
        EXPECT_EQ(g_link.send, 1);
    }
    // Release ran once, at Unload; the destructor of an unloaded link does not call it again.
    EXPECT_EQ(g_link.release, 1);  // destruction after an unload calls nothing more
}

// A module lacking one entry makes Load return false, yet the library stays loaded and the entries
// it has still forward.
TEST_F(LinkLibraryTest, PartialOrFailingLibraryStaysLoaded) {
    auto partial = FullLinkModule();
    partial.erase("QLReceiveCancel");  // never called, still required
    loader.modules["QLAPI.DLL"] = partial;
    LinkLibrary link(loader);
    EXPECT_FALSE(link.Load());
    EXPECT_TRUE(link.IsLoaded());
    unsigned char bytes[2] = {};
    EXPECT_EQ(link.Send(1, bytes, 2), 2);  // the entries found are in use

    // The full module with initialisation answering 3 also leaves Load false and the library
    // loaded.
    loader.modules["QLAPI.DLL"] = FullLinkModule();
    g_link.initializeResult = 3;
    LinkLibrary failing(loader);
    EXPECT_FALSE(failing.Load());
    EXPECT_TRUE(failing.IsLoaded());
}

// The program is 64-bit: a library of another machine type cannot be loaded by it. The
// file's header says so before anything is loaded, and the log says why the library is
// not used; the link then answers as when there is no library at all.
constexpr std::uint16_t kOtherMachine = kProgramMachine == kMachineI386 ? kMachineAmd64 : kMachineI386;
// The two copies are searched in this order through loader.places: the program's folder first,
// then the system folder.
constexpr const char* kProgramCopy = "C:\\Program\\QLAPI.DLL";
constexpr const char* kSystemCopy = "C:\\windows\\system32\\QLAPI.DLL";

// Looks for an exact line anywhere in the log, whatever its position.
bool Logged(const fakes::FakeLog& log, const std::string& line) {
    return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
}

// Each case arranges the loader, loads once and expects exactly one log line; loadAsked says
// whether the loader was asked to load, which the header checks prevent for a missing file, a
// foreign machine type or a file that is not an image.
TEST_F(LinkLibraryTest, LogsWhyTheLibraryIsNotUsed) {
    loader.places["QLAPI.DLL"] = {kProgramCopy, kSystemCopy};
    const std::string wrongMachine = std::string(kProgramCopy) + " is built for " + MachineName(kOtherMachine) +
                                     "; this program is " + MachineName(kProgramMachine) + " and cannot load it";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string line;
        bool loadAsked;
    } cases[] = {
        {"none", [] {}, "link library not used: QLAPI.DLL not found in the program's folder or the system folder",
         false},
        {"another machine type",
         [&] {
             loader.modules[kProgramCopy] = FullLinkModule();
             loader.headers[kProgramCopy] = {kProgramCopy, ImageKind::Image, kOtherMachine};
         },
         "link library not used: " + wrongMachine, false},
        {"not a library",
         [&] { loader.headers[kProgramCopy] = {kProgramCopy, ImageKind::NotImage, 0}; },
         "link library not used: " + std::string(kProgramCopy) + " is not a Windows library", false},
        {"refused by the system",
         [&] { loader.headers[kProgramCopy] = {kProgramCopy, ImageKind::Unreadable, 0}; },
         "link library not used: " + std::string(kProgramCopy) + " could not be loaded (system error 126)", true},
        {"an entry point missing",
         [&] {
             loader.modules[kProgramCopy] = FullLinkModule();
             loader.modules[kProgramCopy].erase("QLSetOption");
             loader.modules[kProgramCopy].erase("QLReceiveCancel");
         },
         "link library loaded but not ready: " + std::string(kProgramCopy) +
             " lacks the entry points QLSetOption, QLReceiveCancel",
         true},
        {"initialisation refused",
         [&] {
             loader.modules[kProgramCopy] = FullLinkModule();
             g_link.initializeResult = -3;
         },
         "link library loaded but not ready: QLInitialize of " + std::string(kProgramCopy) + " refused with -3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the fixture's loader and g_link, so each starts from empty modules,
        // headers, loads and counts; the search places set above are kept.
        loader.modules.clear();
        loader.headers.clear();
        loader.loads.clear();
        g_link = {};
        c.arrange();
        fakes::FakeLog log;
        LinkLibrary link(loader, &log);
        EXPECT_FALSE(link.Load());
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
        // Problem() is the log line without its prefix, e.g. "link library not used: X" gives "X".
        EXPECT_EQ(link.Problem(), c.line.substr(c.line.find(": ") + 2));
        EXPECT_EQ(!loader.loads.empty(), c.loadAsked);
        unsigned char bytes[2] = {};
        // A library that was loaded may still forward some calls, so the missing answer is checked
        // only where no load was asked.
        if (!c.loadAsked) {
            EXPECT_EQ(link.Send(1, bytes, 2), kLinkMissing);
        }
    }
}

// The program's copy has a foreign header and is skipped unloaded, so only the system copy appears
// in the loads and both log lines are written.
TEST_F(LinkLibraryTest, PassesOverALibraryOfAnotherMachineTypeForTheNextOne) {
    loader.places["QLAPI.DLL"] = {kProgramCopy, kSystemCopy};
    loader.headers[kProgramCopy] = {kProgramCopy, ImageKind::Image, kOtherMachine};
    loader.modules[kSystemCopy] = FullLinkModule();
    fakes::FakeLog log;
    LinkLibrary link(loader, &log);
    EXPECT_TRUE(link.Load());
    EXPECT_EQ(link.Problem(), "");
    EXPECT_EQ(loader.loads, std::vector<std::string>{kSystemCopy});
    EXPECT_TRUE(Logged(log, "link library loaded: " + std::string(kSystemCopy)));
    EXPECT_TRUE(Logged(log, "link library passed over: " + std::string(kProgramCopy) + " is built for " +
                                MachineName(kOtherMachine) + "; this program is " + MachineName(kProgramMachine) +
                                " and cannot load it"));
}

// Writes 9 through the handle pointer so the test can see that Open forwards its out parameter.
std::int32_t FakeQsdmOpen(const char*, const char*, std::int32_t, const void*, QsdmHandle* handle) {
    *handle = 9;
    return 0;
}
std::int32_t FakeQsdmClose(QsdmHandle) { return 0; }

// The library sits in the driver's folder; a driver path without a folder part, including one
// whose only backslash is in front, gives the bare name.
TEST(DriverSettingsLibrary, LibraryPathFromDriverPath) {
    struct Case {
        const char* driverPath;
        const char* libraryPath;
    } cases[] = {
        {"C:\\windows\\system32\\spool\\drivers\\x64\\3\\wineps.drv",
         "C:\\windows\\system32\\spool\\drivers\\x64\\3\\QSSET32.DLL"},
        {"", "QSSET32.DLL"},
        {"wineps.drv", "QSSET32.DLL"},
        {"\\wineps.drv", "QSSET32.DLL"},  // a backslash in front only does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driverPath);
        EXPECT_EQ(DriverSettingsLibrary::LibraryPath(c.driverPath), c.libraryPath);
    }
    // Without a driver folder the program's folder serves, by its full path.
    EXPECT_EQ(DriverSettingsLibrary::LibraryPath("wineps.drv", "C:\\Program"), "C:\\Program\\QSSET32.DLL");
    // A driver folder takes precedence over the program's folder.
    EXPECT_EQ(DriverSettingsLibrary::LibraryPath("C:\\d\\wineps.drv", "C:\\Program"), "C:\\d\\QSSET32.DLL");
}

// The module holds only Open and Close: Load reports false, those two forward, and each absent
// entry answers kDriverMissing.
TEST(DriverSettingsLibrary, LoadsFromDriverFolderAndForwards) {
    fakes::FakeModuleLoader loader;
    fakes::FakeSpooler spooler;
    spooler.driverPaths["Calder LX9 Local"] = "C:\\drivers\\3\\wineps.drv";
    loader.modules["C:\\drivers\\3\\QSSET32.DLL"] = {
        {"QSDM_Open", reinterpret_cast<void*>(&FakeQsdmOpen)},
        {"QSDM_Close", reinterpret_cast<void*>(&FakeQsdmClose)},
    };
    DriverSettingsLibrary library(loader, spooler);
    EXPECT_FALSE(library.Load("Calder LX9 Local"));  // partial set, in use all the same
    QsdmHandle handle = 0;
    EXPECT_EQ(library.Open("Calder LX9 Local", "LX9USB:", 0, nullptr, &handle), 0);
    EXPECT_EQ(handle, 9u);
    int record[4] = {};
    EXPECT_EQ(library.GetData(handle, 70, record), kDriverMissing);
    EXPECT_EQ(library.SetData(handle, 40, nullptr), kDriverMissing);
    EXPECT_EQ(library.GetRange(handle, 60, record), kDriverMissing);
    EXPECT_EQ(library.GetDevMode(handle, nullptr), kDriverMissing);
    EXPECT_EQ(library.Close(handle), 0);

    library.Unload();
    EXPECT_EQ(loader.loaded, 0);
    // After Unload even an entry that was present answers kDriverMissing.
    EXPECT_EQ(library.Open("Calder LX9 Local", "LX9USB:", 0, nullptr, &handle), kDriverMissing);

    // The fake spooler knows no driver path for this printer and no program folder was given, so
    // the bare library name is searched.
    EXPECT_FALSE(library.Load("Unknown printer"));  // bare name, not found here
    EXPECT_EQ(loader.finds.back(), "QSSET32.DLL");
}

// A library with a foreign header is never loaded, however many times Load is called, and its
// reason is logged only once.
TEST(DriverSettingsLibrary, LibraryOfAnotherMachineTypeIsNotLoadedAndSaysWhyOnce) {
    fakes::FakeModuleLoader loader;
    fakes::FakeSpooler spooler;
    fakes::FakeLog log;
    spooler.driverPaths["Calder LX9 Local"] = "C:\\drivers\\3\\wineps.drv";
    const std::string path = "C:\\drivers\\3\\QSSET32.DLL";
    loader.modules[path] = {{"QSDM_Open", reinterpret_cast<void*>(&FakeQsdmOpen)}};
    loader.headers[path] = {path, ImageKind::Image, kOtherMachine};
    DriverSettingsLibrary library(loader, spooler, "C:\\Program", &log);
    // Loaded again at every page change: the reason is logged when it changes only.
    EXPECT_FALSE(library.Load("Calder LX9 Local"));
    EXPECT_FALSE(library.Load("Calder LX9 Local"));
    EXPECT_TRUE(loader.loads.empty());
    QsdmHandle handle = 0;
    EXPECT_EQ(library.Open("Calder LX9 Local", "LX9USB:", 0, nullptr, &handle), kDriverMissing);
    const std::string why = path + " is built for " + MachineName(kOtherMachine) + "; this program is " +
                            MachineName(kProgramMachine) + " and cannot load it";
    EXPECT_EQ(library.Problem(), why);
    EXPECT_EQ(log.lines, std::vector<std::string>{"driver-settings library not used: " + why});

    EXPECT_FALSE(library.Load("Unknown printer"));
    // With a program folder given, the printer without a driver path makes the search use the full
    // path in that folder.
    EXPECT_EQ(loader.finds.back(), "C:\\Program\\QSSET32.DLL");
    EXPECT_EQ(log.lines.back(), "driver-settings library not used: C:\\Program\\QSSET32.DLL not found");

    // With the header gone the module loads, but holding one entry of the eleven it is logged as
    // incomplete while Open still forwards.
    loader.headers.clear();
    EXPECT_FALSE(library.Load("Calder LX9 Local"));  // one entry of eleven
    EXPECT_EQ(library.Open("Calder LX9 Local", "LX9USB:", 0, nullptr, &handle), 0);
    // rfind from position 0 checks that the last log line starts with this text, the first missing
    // entry named after the path.
    EXPECT_EQ(log.lines.back().rfind("driver-settings library incomplete: " + path + " lacks the entry points QSDM_GetDriverInfo, ", 0), 0u);
}

}  // namespace
}  // namespace trelwick
