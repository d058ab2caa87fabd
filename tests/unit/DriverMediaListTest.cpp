/*
 * Tests DriverMediaList, which reads a printer's media ids and names from the fake driver into a
 * process-wide cache shared by every instance. A list is rebuilt only when the printer name
 * changes and is freed with the last instance. A printer whose open failed is not asked again.
 * Each build opens the driver, makes two range reads and closes, so the tests count GetRange
 * calls, opens and closes. They also check that malformed or failed range replies leave an empty
 * list.
 */
#include <gtest/gtest.h>

#include "driver/DriverMediaList.h"
#include "driver/DriverSettingsLibrary.h"
#include "fakes/FakeDriverModule.h"
#include "lx9/QsSetRecords.h"

namespace trelwick {
namespace {

using fakes::DriverState;

// The cache is process-wide, so every test uses printer names of its own.
class DriverMediaListTest : public ::testing::Test {
protected:
    // The module is registered under its bare name, with no driver path given to the spooler.
    void SetUp() override {
        fakes::ResetDriverState();
        loader.modules["QSSET32.DLL"] = fakes::DriverModule();
        ASSERT_TRUE(library.Load("any"));
    }
    void AddPrinter(const std::string& name, std::vector<std::pair<std::uint16_t, std::string>> media) {
        DriverState().printers[name].media = std::move(media);
    }
    // Each build of a list makes two GetRange calls.
    int RangeReads() const { return DriverState().Count("GetRange"); }

    fakes::FakeModuleLoader loader;
    fakes::FakeSpooler spooler;
    DriverSettingsLibrary library{loader, spooler};
};

TEST_F(DriverMediaListTest, ListsTheDriversIdsAndNames) {
    AddPrinter("list-P", {{101, "Plain Paper"}, {110, "Photo Paper Glossy"}, {990, "Backlit Film HD"}});
    DriverMediaList list(&library, "list-P", "LX9USB:");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IdAt(1), 110);
    EXPECT_EQ(list.NameAt(2), "Backlit Film HD");
    EXPECT_EQ(list.NameOf(110), "Photo Paper Glossy");
    // An id not in the list gives an empty name.
    EXPECT_EQ(list.NameOf(111), "");
    for (int index : {-1, 3, 1000}) {
        EXPECT_EQ(list.IdAt(index), 0) << index;
        EXPECT_EQ(list.NameAt(index), "") << index;
    }
    std::uint16_t ids[3] = {};
    // CopyIds returns 0 when the room is smaller than the count and 1 once all three ids fit.
    EXPECT_EQ(list.CopyIds(ids, 2), 0);
    EXPECT_EQ(list.CopyIds(ids, 3), 1);
    EXPECT_EQ(ids[2], 990);
    // Every open made for the build was closed again.
    EXPECT_EQ(DriverState().opens, DriverState().closes);
}

TEST_F(DriverMediaListTest, RebuiltOnlyWhenThePrinterChanges) {
    AddPrinter("cycle-A", {{101, "Plain Paper"}});
    AddPrinter("cycle-B", {{120, "Matte Paper"}, {121, "Heavyweight Matte Paper"}});
    // Holding an empty instance keeps the shared cache alive between the lists built in the loop.
    DriverMediaList keeper(nullptr, "", "");  // as the application holds one

    struct Step {
        const char* printer;
        int rangeReads;  // in total after the step
        int count;
    } steps[] = {{"cycle-A", 2, 1}, {"cycle-B", 4, 2}, {"cycle-A", 6, 1}, {"cycle-A", 6, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.printer);
        DriverMediaList list(&library, step.printer, "LX9USB:");
        EXPECT_EQ(RangeReads(), step.rangeReads);
        EXPECT_EQ(list.Count(), step.count);
    }
    EXPECT_EQ(DriverState().opens, 3);
}

TEST_F(DriverMediaListTest, FreedWithTheLastInstance) {
    AddPrinter("free-A", {{101, "Plain Paper"}});
    { DriverMediaList list(&library, "free-A", "LX9USB:"); }
    // An instance without a library, made after the last one went, finds nothing to count or copy.
    DriverMediaList empty(nullptr, "", "");
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.CopyIds(nullptr, 0), 0);
    // Same printer: the name is still cached, so the driver is not asked again.
    DriverMediaList again(&library, "free-A", "LX9USB:");
    EXPECT_EQ(again.Count(), 0);
    EXPECT_EQ(DriverState().opens, 1);
}

TEST_F(DriverMediaListTest, AFailedOpenIsNotRetriedForThatPrinter) {
    DriverMediaList keeper(nullptr, "", "");
    // The failed open leaves an empty list and is remembered for fail-A. The later list stays
    // empty even though an open would now succeed, and the failed open is never closed.
    DriverState().openResult = 8;
    { DriverMediaList list(&library, "fail-A", "LX9USB:"); EXPECT_EQ(list.Count(), 0); }
    DriverState().openResult = 0;
    AddPrinter("fail-A", {{101, "Plain Paper"}});
    { DriverMediaList list(&library, "fail-A", "LX9USB:"); EXPECT_EQ(list.Count(), 0); }
    EXPECT_EQ(DriverState().opens, 1);
    EXPECT_EQ(DriverState().closes, 0);
}

TEST_F(DriverMediaListTest, RangeRepliesThatDoNotFitGiveAnEmptyList) {
    struct Case {
        const char* name;
        std::int16_t count;
        std::int16_t elementSize;
    } cases[] = {
        {"zero count", 0, 2},
        {"negative count", -4, 2},
        {"zero element size", 3, 0},
        {"negative element size", 3, -2},
        {"both negative", -3, -2},
        {"element smaller than an id", 3, 1},
        {"absurdly large", 32767, 32767},
        {"just over the limit", 16385, 64},
    };
    DriverMediaList keeper(nullptr, "", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name per case, because a name already cached would not be read again.
        const std::string printer = std::string("range-") + c.name;
        AddPrinter(printer, {{101, "Plain Paper"}, {102, "Bond Paper"}, {103, "Coated Paper"}});
        // Counts or element sizes of zero or below, elements narrower than a two-byte id, and
        // sizes such as 16385 × 64 = 1,048,640 bytes (one element past 16384 × 64) all give an
        // empty list. In each case the handle is still closed once.
        DriverState().rangeReply = {c.count, c.elementSize};
        const int closes = DriverState().closes;
        DriverMediaList list(&library, printer, "LX9USB:");
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.IdAt(0), 0);
        EXPECT_EQ(DriverState().closes, closes + 1);
    }
}

TEST_F(DriverMediaListTest, AFailedRangeReadGivesAnEmptyList) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> results;  // of the two range reads
        int count;
    } cases[] = {
        {"both read", {0, 0}, 2},
        {"the count fails", {87}, 0},
        {"the ids fail", {0, 13}, 0},
        {"the ids fail with a negative code", {0, -1}, 0},
    };
    DriverMediaList keeper(nullptr, "", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string printer = std::string("read-") + c.name;
        AddPrinter(printer, {{101, "Plain Paper"}, {102, "Bond Paper"}});
        // Each nonzero result fails its read, negative results included.
        DriverState().rangeResults.assign(c.results.begin(), c.results.end());
        const int closes = DriverState().closes;
        DriverMediaList list(&library, printer, "LX9USB:");
        EXPECT_EQ(list.Count(), c.count);
        EXPECT_EQ(DriverState().closes, closes + 1);
    }
}

TEST_F(DriverMediaListTest, NamesThatFillTheirRoomAreCutThere) {
    AddPrinter("room-A", {{101, std::string(300, 'N')}});
    // Names come back without a terminator, so the list must stop at kQsMediaNameRoom of the 300
    // characters.
    DriverState().namesTerminated = false;
    DriverMediaList list(&library, "room-A", "LX9USB:");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.NameAt(0), std::string(kQsMediaNameRoom, 'N'));
}

TEST_F(DriverMediaListTest, WiderElementsAreReadOneIdEach) {
    AddPrinter("wide-A", {{101, "Plain Paper"}, {140, "Clear Film"}});
    // With four-byte elements one id is taken from each element.
    DriverState().rangeReply = {2, 4};
    DriverMediaList list(&library, "wide-A", "LX9USB:");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IdAt(1), 140);
    EXPECT_EQ(list.NameAt(1), "Clear Film");
}

TEST_F(DriverMediaListTest, WithoutALibraryNothingIsRead) {
    // After Unload no driver call is made at all, not even an open.
    library.Unload();
    DriverMediaList list(&library, "nolib-A", "LX9USB:");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(DriverState().calls.empty());
}

}  // namespace
}  // namespace trelwick
