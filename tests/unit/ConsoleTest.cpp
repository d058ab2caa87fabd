// The console program: its arguments, its JSON and metrics writers, its exit codes, and
// whole runs on the fakes with two scripted printers, in virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/TextCatalog.h"
#include "console/ConsoleApp.h"
#include "console/ConsoleArgs.h"
#include "console/JsonWriter.h"
#include "console/MetricsWriter.h"
#include "console/PrinterWork.h"
#include "fakes/FakeLinkModule.h"
#include "link/MaintenanceHistory.h"
#include "status/JobInfo.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;
using Args = std::vector<std::string>;
using fakes::InkRecord;
using fakes::StateRecord;
using fakes::StatusReply;

TEST(ConsoleArgsTest, CommandLines) {
    struct Case {
        Args line;
        const char* error;  // part of the refusal; nullptr when accepted
        ConsoleCommand command = ConsoleCommand::Help;
        Args printers = {};
        bool all = false, json = false;
    } cases[] = {
        {{"--help"}, nullptr, ConsoleCommand::Help},
        {{"clean", "/?"}, nullptr, ConsoleCommand::Help},
        {{"status"}, nullptr, ConsoleCommand::Status, {}, true},
        {{"metrics"}, nullptr, ConsoleCommand::Metrics, {}, true},
        {{"list", "--json"}, nullptr, ConsoleCommand::List, {}, true, true},
        {{"status", "--printer", "A", "--printer", "A", "--printer=B"}, nullptr, ConsoleCommand::Status, {"A", "B"}},
        {{"--json", "clean", "--all"}, nullptr, ConsoleCommand::Clean, {}, true, true},
        {{"jobs", "--printer", "-odd name-"}, nullptr, ConsoleCommand::Jobs, {"-odd name-"}},
        {{"nozzle-check", "--printer", "Calder LX9 Local"}, nullptr, ConsoleCommand::NozzleCheck, {"Calder LX9 Local"}},
        {{}, "no command"},
        {{"clean"}, "needs --printer NAME or --all"},
        {{"jobs", "--json"}, "needs --printer NAME or --all"},
        {{"clean", "--all", "--printer", "A"}, "not both"},
        {{"list", "--printer", "A"}, "list takes no --printer"},
        {{"metrics", "--json"}, "Prometheus"},
        {{"status", "--printer"}, "needs a printer name"},
        {{"status", "--printer="}, "needs a printer name"},
        {{"Status"}, "unknown command"},
        {{"status", "--verbose"}, "unknown option --verbose"},
        {{"status", "Calder LX9 Local"}, "unexpected argument"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.line) line += "[" + word + "]";
        SCOPED_TRACE(line);
        const ArgsResult result = ParseConsoleArgs(c.line);
        if (c.error) {
            EXPECT_FALSE(result.ok);
            EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
            continue;
        }
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.args.command, c.command);
        EXPECT_EQ(result.args.printers, c.printers);
        EXPECT_EQ(result.args.all, c.all);
        EXPECT_EQ(result.args.json, c.json);
    }
}

TEST(ConsoleJsonTest, EscapesAndNesting) {
    JsonWriter json;
    json.BeginObject()
        .Key("text").String("q\"b\\s\n\t\x01\x1f\xE9")
        .Key("n").Number(-12)
        .Key("none").BeginArray().EndArray()
        .Key("list").BeginArray().Number(0).String("").EndArray()
        .Key("o").BeginObject().Key("t").Bool(true).Key("z").Null().EndObject()
        .EndObject();
    // Text in the code page becomes UTF-8 (here without the system's conversion: Latin-1).
    EXPECT_EQ(json.Text(),
              "{\n"
              "  \"text\": \"q\\\"b\\\\s\\n\\t\\u0001\\u001f\xC3\xA9\",\n"
              "  \"n\": -12,\n"
              "  \"none\": [],\n"
              "  \"list\": [\n"
              "    0,\n"
              "    \"\"\n"
              "  ],\n"
              "  \"o\": {\n"
              "    \"t\": true,\n"
              "    \"z\": null\n"
              "  }\n"
              "}\n");
}

TEST(ConsoleMetricsTest, NumbersLabelsAndFamilies) {
    const std::pair<double, const char*> numbers[] = {
        {1, "1"}, {0, "0"}, {-3, "-3"}, {0.82, "0.82"}, {0.7, "0.7"}, {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "1e+20"}, {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "+Inf"}, {-std::numeric_limits<double>::infinity(), "-Inf"},
    };
    for (const auto& [value, text] : numbers) EXPECT_EQ(MetricNumber(value), text);
    EXPECT_EQ(MetricLabelValue("a\"b\\c\nd"), "a\\\"b\\\\c\\nd");

    MetricsWriter m;
    m.Family("x_ratio", "Two\nlines, a \\ too.");
    m.Sample({{"printer", "Shop \"A\""}, {"colour", "K"}}, 0.5);
    m.Sample({}, 1);
    EXPECT_EQ(m.Text(),
              "# HELP x_ratio Two\\nlines, a \\\\ too.\n"
              "# TYPE x_ratio gauge\n"
              "x_ratio{printer=\"Shop \\\"A\\\"\",colour=\"K\"} 0.5\n"
              "x_ratio 1\n");
}

TEST(ConsoleExitCodeTest, Rules) {
    using O = PrinterOutcome;
    const std::pair<std::vector<O>, int> cases[] = {
        {{}, 3},
        {{O::Done}, 0},
        {{O::Done, O::Done}, 0},
        {{O::NotFound}, 3},
        {{O::NotReady}, 3},
        {{O::Refused}, 4},
        {{O::Refused, O::Refused}, 4},
        {{O::Done, O::Refused}, 5},
        {{O::NotReady, O::Done, O::Done}, 5},
        {{O::NotReady, O::Refused}, 3},
        {{O::NotFound, O::NotReady}, 3},
    };
    for (const auto& [outcomes, code] : cases) EXPECT_EQ(ConsoleExitCode(outcomes), code) << outcomes.size();
}

const Bytes kEnter = {0x1B, 0x40, 0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'};
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
const Bytes kNozzleCheck = Join({kEnter, {'N', 'C', 2, 0, 0, 0}, {'V', 'I', 2, 0, 0, 1}, {0x1B, 0, 0, 0},
                                 {0x0D, 0x0A, 0x0C, 0x1B, 0x40}});
const Bytes kCleaning = Join({kEnter, {'C', 'H', 2, 0, 0, 0x10}, {0x1B, 0, 0, 0}});

const char* const kNet = "Calder LX9 Network";
const char* const kLocal = "Calder LX9 Local";

// Settings installed, three printers in the spooler (one of another driver), the link
// library playing the two Calder LX9 printers, the log (and so the history) in C:\Logs.
struct ConsoleWorld {
    ConsoleWorld() {
        platform.InstallSettings();
        platform.spooler.printers = {{"Office Laser", "Wine PostScript Driver", "OFFICE:"},
                                     {kNet, "ZELKA Calder LX9", "LX9NET:"},
                                     {kLocal, "ZELKA Calder LX9", "LX9USB:"}};
        const std::string driverKey = "HKLM\\Software\\ZELKA\\HLX3\\Driver";
        platform.registry.keys = {"HKLM\\Software", "HKLM\\Software\\ZELKA", "HKLM\\Software\\ZELKA\\HLX3", driverKey,
                                  driverKey + "\\ZELKA Calder LX9"};
        net.channels = {{kQlChannelNetwork, 7}};
        for (fakes::FakePrinter* printer : {&net, &local}) {
            printer->clock = &platform.clock;
            printer->status = [] { return StatusReply({StateRecord(4), InkRecord({82, 67, 74, 91}), {13, {80}}}); };
        }
        fakes::InstallFakeLinks(platform.modules, {{kNet, &net}, {kLocal, &local}});
        platform.log.folder = "C:\\Logs";
        platform.files.Write("C:\\Logs\\Trelwick2.log", "");
    }
    int Console(const Args& arguments) {
        out.clear();
        err.clear();
        SequentialTaskRunner runner;
        return ConsoleApp(platform.Get(), runner).Run(arguments, out, err);
    }
    std::vector<Bytes> Spooled(const std::string& printer) const {
        std::vector<Bytes> documents;
        for (const auto& document : platform.spooler.documents) {
            if (document.printer == printer) documents.push_back(document.bytes);
        }
        return documents;
    }
    std::string Text(int id) { return TextCatalog(platform.files, platform.desktop, "C:\\Program").GetText(id); }
    bool Has(const std::string& part) const { return out.find(part) != std::string::npos; }

    fakes::FakePlatform platform;
    fakes::FakePrinter net, local;
    std::string out, err;
};

class ConsoleAppTest : public ::testing::Test, public ConsoleWorld {};

TEST_F(ConsoleAppTest, CleaningEveryPrinterRefusesTheOneLowOnInkAndCleansTheOther) {
    local.status = [] { return StatusReply({StateRecord(4), InkRecord({82, 25, 74, 91}), {13, {80}}}); };
    EXPECT_EQ(Console({"clean", "--all"}), 5);
    // The low one got nothing; the other exactly the cleaning page's stream.
    EXPECT_TRUE(Spooled(kLocal).empty());
    EXPECT_EQ(Spooled(kNet), std::vector<Bytes>{kCleaning});
    EXPECT_TRUE(Has("result:           ink-low"));
    EXPECT_TRUE(Has(Text(20903).substr(0, 25)));
    EXPECT_TRUE(Has(Text(20900).substr(0, 25)));

    // Each run is one record per printer, in the spooler's order.
    const std::vector<MaintenanceRecord> records = MaintenanceHistory(platform.files, "C:\\Logs").Read();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].printer, kNet);
    EXPECT_EQ(records[0].result, "done");
    EXPECT_EQ(records[1].printer, kLocal);
    EXPECT_EQ(records[1].operation, "clean");
    EXPECT_EQ(records[1].result, "ink-low");
    EXPECT_EQ(records[1].inks, (std::vector<InkLevel>{{0, 1, 82}, {1, 2, 25}, {2, 3, 74}, {3, 4, 91}}));
    EXPECT_EQ(records[1].tank, 80);
    EXPECT_EQ(records[1].source, "console");

    // The same printer alone: refused.
    EXPECT_EQ(Console({"clean", "--printer", kLocal}), 4);
    EXPECT_EQ(Console({"nozzle-check", "--printer", kLocal}), 0);
    EXPECT_EQ(Spooled(kLocal), std::vector<Bytes>{kNozzleCheck});
}

TEST_F(ConsoleAppTest, OutcomesOfOnePrinter) {
    struct Case {
        const char* name;
        std::function<void(ConsoleWorld&)> setup;
        Args line;
        int exit;
        const char* result;
    } cases[] = {
        {"status read", {}, {"status", "--printer", kLocal}, 0, "done"},
        {"not installed", {}, {"status", "--printer", "Gone"}, 3, "not-found"},
        {"another driver", {}, {"status", "--printer", "Office Laser"}, 3, "not-served"},
        {"driver not in the list",
         [](ConsoleWorld& t) { t.platform.registry.keys.erase("HKLM\\Software\\ZELKA\\HLX3\\Driver\\ZELKA Calder LX9"); },
         {"status", "--printer", kLocal}, 3, "driver-not-installed"},
        {"another model", [](ConsoleWorld& t) { t.local.deviceId = "MFG:ZELKA;DES:ZELKA Calder LX7;"; },
         {"nozzle-check", "--printer", kLocal}, 3, "wrong-model"},
        {"status unreadable", [](ConsoleWorld& t) { t.local.statusResult = -5; }, {"status", "--printer", kLocal}, 3,
         "not-ready"},
        {"busy past the ready wait", [](ConsoleWorld& t) { t.local.status = [] { return StatusReply({StateRecord(2)}); }; },
         {"nozzle-check", "--printer", kLocal}, 3, "not-ready"},
        {"tank full", [](ConsoleWorld& t) {
             t.local.status = [] { return StatusReply({StateRecord(4), InkRecord({80, 80, 80, 80}), {13, {12}}}); };
         }, {"clean", "--printer", kLocal}, 4, "tank-full"},
        {"spooler refuses", [](ConsoleWorld& t) { t.platform.spooler.failStartDocument = true; },
         {"nozzle-check", "--printer", kLocal}, 3, "not-spooled"},
        // An inventory reports a printer in whatever state it is in.
        {"list with a silent printer", [](ConsoleWorld& t) { t.local.deviceIdResult = -5; }, {"list", "--json"}, 0,
         "wrong-model"},
        {"metrics with an unreadable status", [](ConsoleWorld& t) { t.local.statusResult = -5; }, {"metrics"}, 0,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleWorld t;
        if (c.setup) c.setup(t);
        const std::uint64_t started = t.platform.clock.now;
        EXPECT_EQ(t.Console(c.line), c.exit) << t.err << t.out;
        if (c.result) {
            EXPECT_TRUE(t.Has("result:           " + std::string(c.result)) ||
                        t.Has("\"code\": \"" + std::string(c.result) + "\""))
                << t.out;
        }
        EXPECT_TRUE(t.Spooled(kLocal).empty());
        // Only the ready wait takes time: about 10 s for a printer that stays busy.
        if (std::string(c.name) == "busy past the ready wait") {
            EXPECT_GE(t.platform.clock.now - started, 10000u);
            EXPECT_EQ(t.local.statusReads, 3);
        }
    }
}

TEST_F(ConsoleAppTest, JsonAndMetricsNameEveryPrinterWithItsLevels) {
    local.deviceIdResult = -5;  // does not answer
    EXPECT_EQ(Console({"status", "--json"}), 5);
    EXPECT_EQ(out.rfind("{\n  \"command\": \"status\",\n  \"exit_code\": 5,\n", 0), 0u) << out;
    EXPECT_TRUE(Has("\"name\": \"Calder LX9 Network\",\n      \"found\": true"));
    EXPECT_TRUE(Has("\"model_check\": false,\n      \"status\": null,"));
    EXPECT_TRUE(Has("\"colour\": 4,\n          \"colour_name\": \"LC\",\n          \"level\": 91"));
    EXPECT_TRUE(Has("\"maintenance_tank\": 80,"));
    EXPECT_TRUE(Has("\"code\": \"wrong-model\",\n        \"message\": " + JsonString(Text(906))));

    EXPECT_EQ(Console({"metrics"}), 0);
    EXPECT_TRUE(Has("trelwick_printer_up{printer=\"Calder LX9 Network\"} 1\n"));
    EXPECT_TRUE(Has("trelwick_printer_up{printer=\"Calder LX9 Local\"} 0\n"));
    EXPECT_TRUE(Has("trelwick_printer_ink_level_ratio{printer=\"Calder LX9 Network\",index=\"3\",colour=\"LC\"} 0.91\n"));
    EXPECT_TRUE(Has("trelwick_printer_maintenance_tank_free_ratio{printer=\"Calder LX9 Network\"} 0.8\n"));
    EXPECT_FALSE(Has("ink_level_ratio{printer=\"Calder LX9 Local\""));
    EXPECT_NE(err.find("Calder LX9 Local: wrong-model"), std::string::npos);
}

TEST_F(ConsoleAppTest, JobsAsTheJobInformationWindowShowsThem) {
    const std::string record = "002A0001010000" + std::string(32, '4') + std::string(64, '0') +
                               "04D2000A0014" + "18051E0C1E" + "0077";
    for (int n = 0; n < kJobRecordCount; ++n) {
        const std::string reply = (n == 1 ? "JI:" + record : std::string("JI:")) + ";";
        local.receives.push_back({static_cast<std::int32_t>(reply.size()), Bytes(reply.begin(), reply.end())});
    }
    EXPECT_EQ(Console({"jobs", "--printer", kLocal}), 0) << err;
    for (const auto& sent : local.sent) EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 2), (Bytes{'J', 'I'}));
    EXPECT_EQ(local.sent.size(), 10u);
    const TextCatalog catalog(platform.files, platform.desktop, "C:\\Program");
    std::string shown;
    for (char c : JobInformationText({{0, ""}, {1, record}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""},
                                      {8, ""}, {9, ""}},
                                     catalog)) {
        if (c != '\r') shown += c;
    }
    EXPECT_TRUE(Has(shown)) << out;
    // Each job's five lines end with a line end, the fifth too: no empty line between jobs.
    const std::size_t first = out.find("\n" + catalog.GetText(60202) + " ");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("\n\n", first), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin() + static_cast<std::ptrdiff_t>(first) + 1, out.end(), '\n'), 50) << out;
}

TEST_F(ConsoleAppTest, BadArgumentsOrMissingFilesTouchNoPrinter) {
    EXPECT_EQ(Console({"clean"}), 2);
    EXPECT_NE(err.find("--help"), std::string::npos);
    EXPECT_EQ(Console({"/?"}), 0);
    EXPECT_EQ(out.rfind("Usage: Trelwick2c.exe COMMAND", 0), 0u);
    platform.files.Remove(platform.SettingsPath("Media.ini"));
    EXPECT_EQ(Console({"clean", "--all"}), ConsoleApp::kCannotRun);
    EXPECT_TRUE(platform.modules.loads.empty());
    EXPECT_TRUE(platform.spooler.documents.empty());
}

}  // namespace
}  // namespace trelwick
