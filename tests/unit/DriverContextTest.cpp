/*
 * Exercises DriverContext against the fake driver module. Each test seeds the shared fake driver
 * state for one printer and builds a context over a loaded DriverSettingsLibrary. It then checks
 * both the values the context returns and the calls and records the fake saw. The fake state
 * outlives any one context, so a test can open several contexts in a row and read back what an
 * earlier one wrote. Cases cover a missing or unloaded library, failed opens, reads and writes,
 * quality classes, media modes, flag bits, paper size records and the default thickness taken from
 * a media table.
 */
#include <gtest/gtest.h>

#include "driver/DriverContext.h"
#include "driver/DriverSettingsLibrary.h"
#include "fakes/FakeDriverModule.h"
#include "paper/MediaTable.h"

namespace trelwick {
namespace {

using fakes::DriverState;

constexpr const char* kPrinter = "Calder LX9 Local";
constexpr const char* kPort = "LX9USB:";

class DriverContextTest : public ::testing::Test {
protected:
    // The fake driver state is global, so it is reset before the printer entry is made. The
    // settings module is registered in the same folder as the driver path the spooler reports for
    // the printer, and Load must succeed before any test body runs.
    void SetUp() override {
        fakes::ResetDriverState();
        DriverState().printers[kPrinter] = {};
        spooler.driverPaths[kPrinter] = "C:\\drivers\\3\\wineps.drv";
        loader.modules["C:\\drivers\\3\\QSSET32.DLL"] = fakes::DriverModule();
        ASSERT_TRUE(library.Load(kPrinter));
    }
    // Refers into the shared fake state. Changes made through it are seen by the next context
    // opened, and by an open context on its next read.
    fakes::FakeDriverPrinter& Printer() { return DriverState().printers[kPrinter]; }

    fakes::FakeModuleLoader loader;
    fakes::FakeSpooler spooler;
    // Declared after loader and spooler, so both exist when the library is built from them.
    DriverSettingsLibrary library{loader, spooler};
};

TEST_F(DriverContextTest, OpensWithTheDevModeAndReadsTheCurrentMedia) {
    // The third media word, 113, is what CurrentMedia reports once the context has opened.
    Printer().mediaWords = {1, 1, 113, 2};
    const std::vector<unsigned char> devMode{'X', 'Y', 'Z'};
    {
        // A devMode makes the open use mode 2 and pass a record along; the recorded record is the
        // first two of the three bytes given.
        DriverContext context(&library, kPrinter, kPort, &devMode);
        EXPECT_TRUE(context.IsOpen());
        EXPECT_EQ(context.CurrentMedia(), 113);
        EXPECT_EQ(DriverState().lastOpenMode, 2);
        EXPECT_EQ(DriverState().lastOpenRecord, (std::vector<unsigned char>{'X', 'Y'}));
    }
    // Leaving the scope closes the driver handle exactly once.
    EXPECT_EQ(DriverState().closes, 1);

    // Without a devMode the open uses mode 0.
    DriverContext plain(&library, kPrinter, kPort, nullptr);
    EXPECT_EQ(DriverState().lastOpenMode, 0);
}

TEST_F(DriverContextTest, WithoutAHandleEverythingAnswersMinusOne) {
    library.Unload();  // every entry now answers -7
    struct Case {
        const char* name;
        DriverSettingsLibrary* library;
    } cases[] = {{"no library", nullptr}, {"library not loaded", &library}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // In both cases the context stays unopened, so every accessor answers -1 without
            // calling the library; the -7 the unloaded entries would give never shows.
            DriverContext context(c.library, kPrinter, kPort, nullptr);
            EXPECT_FALSE(context.IsOpen());
            PaperSettingsRecord record{};
            EXPECT_EQ(context.SetMedia(110, 2), -1);
            EXPECT_EQ(context.GetQualityClass(), -1);
            EXPECT_EQ(context.SetQualityMode1(), -1);
            EXPECT_EQ(context.SetItem205Bit3(true), -1);
            EXPECT_EQ(context.GetItem205Bit3(), -1);
            EXPECT_EQ(context.ClearItem204Bit1(), -1);
            EXPECT_EQ(context.GetPaperDimension1(), -1);
            EXPECT_EQ(context.SamplePaperDimension(), -1);
            EXPECT_EQ(context.SetUserPaperSize(1, 2), -1);
            EXPECT_EQ(context.SetItem20(), -1);
            EXPECT_EQ(context.GetPaperSettings(record), -1);
            EXPECT_EQ(context.SetPaperSettings(record), -1);
            // The ink code's failure value is a single 0xFF character, not -1.
            EXPECT_EQ(context.GetInkModeCode(), std::string(1, '\xFF'));
        }
        EXPECT_TRUE(DriverState().calls.empty());  // destruction calls nothing either
    }
}

TEST_F(DriverContextTest, AFailedOpenIsNotClosed) {
    // Any nonzero open result counts as a failed open.
    DriverState().openResult = 5;
    { DriverContext context(&library, kPrinter, kPort, nullptr); }
    // No handle was obtained, so neither the media read nor a close may follow.
    EXPECT_EQ(DriverState().Count("Close"), 0);
    EXPECT_EQ(DriverState().Count("GetData"), 0);
}

TEST_F(DriverContextTest, QualityClassOfTheModeRead) {
    struct Case {
        std::int32_t word;
        int quality;
    } cases[] = {
        {4, 3},   {264, 3},  {7, 2},  {258, 2}, {256, 1}, {0, 1}, {5, 1}, {-1, 1},
        {0x10004, 3},  // only the low 16 bits count
        {0x7FFF0107, 1},
    };
    // Low 16 bits 4 and 264 give class 3, and 7 and 258 give class 2; every other value tried
    // gives 1. For example, 0x7FFF0107 keeps 0x0107 (263), which is in neither set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Printer().qualityWord = c.word;
        DriverContext context(&library, kPrinter, kPort, nullptr);
        EXPECT_EQ(context.GetQualityClass(), c.quality);
    }
    // A failed read of the quality item gives -1 rather than a class.
    DriverState().getFailures[kQsItemQualityMode] = 1;
    DriverContext context(&library, kPrinter, kPort, nullptr);
    EXPECT_EQ(context.GetQualityClass(), -1);
}

TEST_F(DriverContextTest, QualityModesWriteTheCanonicalValueOfEachClass) {
    DriverContext context(&library, kPrinter, kPort, nullptr);
    struct Case {
        int (DriverContext::*set)();
        std::int32_t written;
        int quality;
    } cases[] = {{&DriverContext::SetQualityMode1, 256, 1},
                 {&DriverContext::SetQualityMode2, 7, 2},
                 {&DriverContext::SetQualityMode3, 4, 3}};
    // Each setter writes one fixed word for its class, and reading that word back gives the same
    // class.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ((context.*c.set)(), 0);
        EXPECT_EQ(DriverState().LastSet(kQsItemQualityMode)->plain, c.written);
        EXPECT_EQ(context.GetQualityClass(), c.quality);
    }
    // A failed quality write answers -1, unlike SetMedia, which passes the library's own code on.
    DriverState().setFailures[kQsItemQualityMode] = 9;
    EXPECT_EQ(context.SetQualityMode2(), -1);
}

TEST_F(DriverContextTest, SetMediaModes) {
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        int mode;
        std::int32_t item;
        Bytes record;
    } cases[] = {
        {1, kQsItemMedia, {1, 0, 2, 0, 0x2F, 0x01, 2, 0}},
        {2, kQsItemMedia, {1, 0, 1, 0, 0x2F, 0x01, 2, 0}},
        {3, kQsItemMediaSelect, {1, 0, 0, 0, 20, 0, 0, 0, 2, 0, 0, 0, 0x2F, 0x01, 0, 0, 6, 0, 0, 0}},
        {4, kQsItemMediaSelect, {1, 0, 0, 0, 20, 0, 0, 0, 2, 0, 0, 0, 0x2F, 0x01, 0, 0, 15, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The media words are reset each case. After a good set, CurrentMedia must report 0x012F,
        // which sits in every expected record as the little-endian bytes 0x2F, 0x01.
        Printer().mediaWords = {1, 1, 101, 2};
        DriverContext context(&library, kPrinter, kPort, nullptr);
        // Modes 1 and 2 write the media item, and modes 3 and 4 write the media-select item, each
        // with its own record layout.
        EXPECT_EQ(context.SetMedia(0x012F, c.mode), 0);
        ASSERT_NE(DriverState().LastSet(c.item), nullptr);
        EXPECT_EQ(DriverState().LastSet(c.item)->record, c.record);
        EXPECT_EQ(context.CurrentMedia(), 0x012F);
    }
}

TEST_F(DriverContextTest, SetMediaRefusesOtherModesAndKeepsTheMediaOnFailure) {
    Printer().mediaWords = {1, 1, 101, 2};
    DriverContext context(&library, kPrinter, kPort, nullptr);
    // Only modes 1 to 4 are taken. Any other mode returns -1 before a write and leaves the current
    // media at 101.
    for (int mode : {0, 5, -1}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(context.SetMedia(120, mode), -1);
        EXPECT_EQ(context.CurrentMedia(), 101);
    }
    EXPECT_EQ(DriverState().Count("SetData"), 0);

    // After a failed write the cached media stays 101, so CurrentMedia never reports a media the
    // driver refused.
    DriverState().setFailures[kQsItemMedia] = 31;
    EXPECT_EQ(context.SetMedia(120, 2), 31);  // the library's own result
    EXPECT_EQ(context.CurrentMedia(), 101);
}

TEST_F(DriverContextTest, InkModeCodeTexts) {
    struct Case {
        std::uint32_t word;
        bool readFails;
        const char* code;
    } cases[] = {
        {0x0504030B, false, "0B000301040205030B00030104020503"},
        {0x0504030C, false, "0B000301040205030100060407050A08"},
        {0, false, "0B000301040205030100060407050A08"},
        {0x0504030B, true, "0B000301040205030100060407050A08"},  // a failed read counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Of these words only 0x0504030B gives the first code; 0x0504030C, 0 and a failed read all
        // give the second.
        Printer().inkWord = c.word;
        // Failures from the previous case are cleared so each case sees only its own.
        DriverState().getFailures.clear();
        if (c.readFails) DriverState().getFailures[kQsItemInkMode] = 4;
        DriverContext context(&library, kPrinter, kPort, nullptr);
        EXPECT_EQ(context.GetInkModeCode(), c.code);
    }
}

TEST_F(DriverContextTest, FlagItemsChangeOnlyTheirBits) {
    struct Case {
        const char* name;
        std::uint32_t before;
        int (*change)(DriverContext&);
        std::uint32_t after205;
        std::uint32_t after204;
    } cases[] = {
        {"205 bit 3 on", 0x10, [](DriverContext& c) { return c.SetItem205Bit3(true); }, 0x19, 0x10},
        {"205 bit 3 off", 0x0F, [](DriverContext& c) { return c.SetItem205Bit3(false); }, 0x07, 0x0F},
        {"204 bit 1 cleared", 0xFF, [](DriverContext& c) { return c.ClearItem204Bit1(); }, 0xFF, 0xFD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both items start equal, so the checks show that each change touches only its own item.
        Printer().flags204 = Printer().flags205 = c.before;
        DriverContext context(&library, kPrinter, kPort, nullptr);
        // Turning 205 bit 3 on takes 0x10 to 0x19, so bit 0 is set along with 0x08. Turning it off
        // takes 0x0F to 0x07, and clearing 204 bit 1 takes 0xFF to 0xFD.
        EXPECT_EQ(c.change(context), 0);
        EXPECT_EQ(Printer().flags205, c.after205);
        EXPECT_EQ(Printer().flags204, c.after204);
    }
    Printer().flags205 = 0x08;
    DriverContext context(&library, kPrinter, kPort, nullptr);
    // The getter reads the driver each time: the same context sees 0x08 as 1, then 0xF7 (bit 3
    // clear) as 0.
    EXPECT_EQ(context.GetItem205Bit3(), 1);
    Printer().flags205 = 0xF7;
    EXPECT_EQ(context.GetItem205Bit3(), 0);

    // With both reads failing, the read-modify-write setters must return -1 without writing.
    DriverState().getFailures[kQsItemFlags205] = 2;
    DriverState().getFailures[kQsItemFlags204] = 2;
    const int setsBefore = DriverState().Count("SetData");
    EXPECT_EQ(context.SetItem205Bit3(true), -1);
    EXPECT_EQ(context.ClearItem204Bit1(), -1);
    EXPECT_EQ(context.GetItem205Bit3(), -1);
    EXPECT_EQ(DriverState().Count("SetData"), setsBefore);  // nothing written after a failed read
}

TEST_F(DriverContextTest, PaperSizeAndSampleDimension) {
    // Dimension words are read signed, so -3 comes back as -3.
    Printer().paperWords = {-3, 2500, 9, 0};
    DriverContext context(&library, kPrinter, kPort, nullptr);
    EXPECT_EQ(context.GetPaperDimension1(), -3);  // signed words
    EXPECT_EQ(context.GetPaperDimension2(), 2500);
    // With these words the sample dimension is 1600, which is passed straight to SetUserPaperSize
    // below.
    EXPECT_EQ(context.SamplePaperDimension(), 1600);
    // 1118 is 0x045E and 1600 is 0x0640, stored little-endian as the record's first four bytes;
    // dimension 1 then reads back as 1118.
    EXPECT_EQ(context.SetUserPaperSize(1118, context.SamplePaperDimension()), 0);
    EXPECT_EQ(DriverState().LastSet(kQsItemPaperSize)->record,
              (std::vector<std::uint8_t>{0x5E, 0x04, 0x40, 0x06, 0x00, 0x01, 0, 0}));
    EXPECT_EQ(context.GetPaperDimension1(), 1118);

    // Once the paper-size read fails both dimension getters return -1, and a failed paper-size
    // write does too.
    DriverState().getFailures[kQsItemPaperSize] = 1;
    EXPECT_EQ(context.GetPaperDimension1(), -1);
    EXPECT_EQ(context.GetPaperDimension2(), -1);
    DriverState().setFailures[kQsItemPaperSize] = 1;
    EXPECT_EQ(context.SetUserPaperSize(1, 2), -1);
}

TEST_F(DriverContextTest, PaperSettingsCarryTheHeaderAndPersistPerPrinter) {
    {
        // This context writes and is closed; a second context then reads what the fake kept for
        // the printer.
        DriverContext context(&library, kPrinter, kPort, nullptr);
        PaperSettingsRecord record{};  // header left out on purpose: the context writes it
        // Bytes from 8 on carry i * 3, cut to eight bits, and must come back unchanged.
        for (std::size_t i = 8; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i * 3);
        EXPECT_EQ(context.SetPaperSettings(record), 0);
        // SetItem20 writes the plain value 1 to the sample-start item.
        EXPECT_EQ(context.SetItem20(), 0);
        EXPECT_EQ(DriverState().LastSet(kQsItemSampleStart)->plain, 1);
    }
    DriverContext second(&library, kPrinter, kPort, nullptr);
    PaperSettingsRecord read{};
    EXPECT_EQ(second.GetPaperSettings(read), 0);
    // The header read back, 1 at byte 0 and 20 at byte 4, was filled in by SetPaperSettings.
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[4], 20);
    for (std::size_t i = 8; i < read.size(); ++i) EXPECT_EQ(read[i], i * 3) << i;
}

TEST_F(DriverContextTest, DefaultThicknessFollowsTheQualityClass) {
    fakes::FakeFiles files;
    // Both table entries describe media 500, which the printer reports as its current media.
    files.Write("C:\\S\\Media.ini",
                "MEDIA_NUM=2\r\n"
                "MEDIA01=500,9,1,40,0,0,0,1,3,1,360,360,2,720,360,3,720,720,-1,0,0\r\n"
                "MEDIA02=500,9,1,41,1,0,0,1,7,1,360,360,2,720,360,3,720,720,-1,0,0\r\n");
    MediaTable media;
    media.Load(files, "C:\\S");
    ASSERT_TRUE(media.IsValid());
    Printer().mediaWords = {1, 1, 500, 2};
    struct Case {
        std::int32_t qualityWord;
        bool readFails;
        int thickness;
    } cases[] = {{256, false, 3}, {7, false, 7}, {264, false, 7}, {256, true, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qualityWord);
        Printer().qualityWord = c.qualityWord;
        DriverState().getFailures.clear();
        if (c.readFails) DriverState().getFailures[kQsItemQualityMode] = 1;
        DriverContext context(&library, kPrinter, kPort, nullptr);
        EXPECT_EQ(context.DefaultThickness(media), c.thickness);
    }
    DriverContext context(&library, kPrinter, kPort, nullptr);
    // 777 has no entry in the table, so after switching to it the thickness is -1.
    ASSERT_EQ(context.SetMedia(777, 2), 0);
    EXPECT_EQ(context.DefaultThickness(media), -1);  // a media the table does not know
}

}  // namespace
}  // namespace trelwick
