/*
 * Tests SettingsStore and the save-path helpers against a fake registry that records its keys,
 * typed values and open handles. Each test builds its own FakeRegistry, so no state carries from
 * one test to the next. The two section strings spell out where a value lands for the current user
 * and for the machine. Tests plant values there or read them back directly through registry.keys
 * and registry.values, next to what the store and helpers report.
 */
#include <gtest/gtest.h>

#include "base/SettingsStore.h"
#include "fakes/Fakes.h"

namespace trelwick {
namespace {

// The two sections differ only in their root. The fake keys its values by these full strings, so a
// test can plant or inspect a value without going through the store.
const std::string kUserSection = "HKCU\\SoftWare\\ZELKA Trelwick 2\\Calder LX9";
const std::string kMachineSection = "HKLM\\SoftWare\\ZELKA Trelwick 2\\Calder LX9";

TEST(SettingsStore, FreshAccountCreatesKeyAndSection) {
    fakes::FakeRegistry registry;
    {
        // The store lives in its own block so that its destructor has run before the handle count
        // is checked.
        SettingsStore store(registry, kRegCurrentUser, kSettingsKey);
        EXPECT_EQ(store.ReadString(kSettingsSection, "SelectPrinter"), "");
        // Nothing has been written yet, so the default 1151 comes back unchanged.
        EXPECT_EQ(store.ReadNumber(kSettingsSection, "SampleMediaR", 1151), 1151u);
    }
    EXPECT_TRUE(registry.keys.count(kUserSection));
    EXPECT_EQ(registry.openHandles, 0);  // every handle was closed
}

TEST(SettingsStore, WritesAndReadsBack) {
    fakes::FakeRegistry registry;
    SettingsStore store(registry, kRegCurrentUser, kSettingsKey);
    EXPECT_EQ(store.WriteString(kSettingsSection, "SelectPrinter", "Calder LX9 Network"), 0);
    EXPECT_EQ(store.WriteNumber(kSettingsSection, "SampleMediaR", 1152), 0);
    EXPECT_EQ(store.ReadString(kSettingsSection, "SelectPrinter"), "Calder LX9 Network");
    EXPECT_EQ(store.ReadNumber(kSettingsSection, "SampleMediaR", 1151), 1152u);
    // A number read as a string, or a string as a number, reads whatever bytes are stored.
    EXPECT_EQ(store.ReadNumber(kSettingsSection, "SelectPrinter", 7), 7u);  // too long for 4 bytes
}

TEST(SettingsStore, LongValuesReadAsDefault) {
    fakes::FakeRegistry registry;
    SettingsStore store(registry, kRegCurrentUser, kSettingsKey);
    // 259 characters is the longest value shown to read back; at 260 the read falls back to its
    // default.
    store.WriteString(kSettingsSection, "FwPath", std::string(259, 'x'));
    EXPECT_EQ(store.ReadString(kSettingsSection, "FwPath", "dflt"), std::string(259, 'x'));
    store.WriteString(kSettingsSection, "FwPath", std::string(260, 'x'));
    EXPECT_EQ(store.ReadString(kSettingsSection, "FwPath", "dflt"), "dflt");
}

TEST(SettingsStore, EnumeratesExistingKeyOnly) {
    fakes::FakeRegistry registry;
    {
        // The fresh fake has no such key, so this store does not open and any enumeration on it
        // reports a non-zero failure.
        SettingsStore missing(registry, kRegLocalMachine, "Software\\ZELKA\\HLX3\\Driver", true);
        EXPECT_FALSE(missing.IsOpen());
        std::string name;
        EXPECT_NE(missing.EnumSubkey(0, name), 0);
    }
    // The assignment replaces the whole key set. Only a direct child of the opened key is listed,
    // so the grandchild "Sub" never appears and index 1 already ends the enumeration.
    registry.keys = {"HKLM\\Software\\ZELKA\\HLX3\\Driver", "HKLM\\Software\\ZELKA\\HLX3\\Driver\\ZELKA Calder LX9",
                     "HKLM\\Software\\ZELKA\\HLX3\\Driver\\ZELKA Calder LX9\\Sub"};
    SettingsStore store(registry, kRegLocalMachine, "Software\\ZELKA\\HLX3\\Driver", true);
    std::string name;
    EXPECT_EQ(store.EnumSubkey(0, name), 0);
    EXPECT_EQ(name, "ZELKA Calder LX9");
    EXPECT_EQ(store.EnumSubkey(1, name), kRegNoMoreItems);
}

TEST(SavePath, FallsBackToMachineValue) {
    fakes::FakeRegistry registry;
    // An empty registry gives an empty path, not a failure.
    EXPECT_EQ(ReadSavePath(registry), "");
    registry.keys.insert("HKLM\\SoftWare");
    registry.keys.insert("HKLM\\SoftWare\\ZELKA Trelwick 2");
    registry.keys.insert(kMachineSection);
    registry.values[kMachineSection]["SavePath"] = {true, "C:\\Shared\\Paper", 0};
    EXPECT_EQ(ReadSavePath(registry), "C:\\Shared\\Paper");

    registry.values[kUserSection]["SavePath"] = {true, "", 0};  // empty per-user value
    // An empty per-user value counts as absent, so the machine value still shows through.
    EXPECT_EQ(ReadSavePath(registry), "C:\\Shared\\Paper");

    // The write goes to the user section only; the machine value stays as it was, and the new user
    // value now wins the read.
    EXPECT_EQ(WriteSavePath(registry, "D:\\Mine"), 0);
    EXPECT_EQ(registry.values[kUserSection]["SavePath"].text, "D:\\Mine");
    EXPECT_EQ(registry.values[kMachineSection]["SavePath"].text, "C:\\Shared\\Paper");
    EXPECT_EQ(ReadSavePath(registry), "D:\\Mine");
}

}  // namespace
}  // namespace trelwick
