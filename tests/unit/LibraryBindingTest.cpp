#include <gtest/gtest.h>

#include "driver/DriverSettingsLibrary.h"
#include "fakes/Fakes.h"
#include "link/LinkLibrary.h"

namespace trelwick {
namespace {

// A link library whose entries count their calls.
struct LinkCalls {
    int initialize = 0, release = 0, send = 0;
    std::int32_t initializeResult = 0;
} g_link;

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
std::int32_t FakeSend(std::int32_t, const unsigned char*, std::uint32_t count) {
    ++g_link.send;
    return static_cast<std::int32_t>(count);
}
std::int32_t FakeReceive(std::int32_t, unsigned char*, std::uint32_t*, std::uint32_t) { return 0; }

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
    void SetUp() override { g_link = {}; }
    fakes::FakeModuleLoader loader;
};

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
        EXPECT_EQ(loader.loads.size(), 1u);
        EXPECT_EQ(g_link.initialize, 1);
        unsigned char bytes[6] = {};
        EXPECT_EQ(link.Send(5, bytes, 6), 6);
        EXPECT_TRUE(link.Unload());
        EXPECT_EQ(loader.loaded, 0);
        EXPECT_EQ(link.Send(5, bytes, 6), kLinkMissing);  // slots emptied
        EXPECT_EQ(g_link.send, 1);
    }
    EXPECT_EQ(g_link.release, 1);  // destruction after an unload calls nothing more
}

TEST_F(LinkLibraryTest, PartialOrFailingLibraryStaysLoaded) {
    auto partial = FullLinkModule();
    partial.erase("QLReceiveCancel");  // never called, still required
    loader.modules["QLAPI.DLL"] = partial;
    LinkLibrary link(loader);
    EXPECT_FALSE(link.Load());
    EXPECT_TRUE(link.IsLoaded());
    unsigned char bytes[2] = {};
    EXPECT_EQ(link.Send(1, bytes, 2), 2);  // the entries found are in use

    loader.modules["QLAPI.DLL"] = FullLinkModule();
    g_link.initializeResult = 3;
    LinkLibrary failing(loader);
    EXPECT_FALSE(failing.Load());
    EXPECT_TRUE(failing.IsLoaded());
}

std::int32_t FakeQsdmOpen(const char*, const char*, std::int32_t, const void*, QsdmHandle* handle) {
    *handle = 9;
    return 0;
}
std::int32_t FakeQsdmClose(QsdmHandle) { return 0; }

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
    EXPECT_EQ(DriverSettingsLibrary::LibraryPath("C:\\d\\wineps.drv", "C:\\Program"), "C:\\d\\QSSET32.DLL");
}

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
    EXPECT_EQ(library.Open("Calder LX9 Local", "LX9USB:", 0, nullptr, &handle), kDriverMissing);

    EXPECT_FALSE(library.Load("Unknown printer"));  // bare name, not found here
    EXPECT_EQ(loader.loads.back(), "QSSET32.DLL");
}

}  // namespace
}  // namespace trelwick
