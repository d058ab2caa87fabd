// The console program: its arguments, its JSON and metrics writers, its exit codes, and
// whole runs on the fakes with two scripted printers, in virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "CommandBytes.h"
#include "base/SharedLocks.h"
#include "base/TextCatalog.h"
#include "console/ConsoleApp.h"
#include "console/ConsoleArgs.h"
#include "console/ConsoleOutput.h"
#include "console/JsonWriter.h"
#include "console/MetricsWriter.h"
#include "console/PrinterWork.h"
#include "fakes/FakeLinkModule.h"
#include "paper/MaintenanceHistory.h"
#include "status/JobInfo.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;
using Args = std::vector<std::string>;
using fakes::InkRecord;
using fakes::StateRecord;
using fakes::StatusReply;

// Table-driven: each row is one command line, with either a fragment the refusal must contain or
// the fields the parse must give. Rows taken from the table show that status, metrics and list
// with no --printer mean every printer (all is true), while clean and jobs refuse without
// --printer or --all. Help and version rows expect a timeout of 0 rather than the default.
TEST(ConsoleArgsTest, CommandLines) {
    struct Case {
        Args line;
        const char* error;  // part of the refusal; nullptr when accepted
        // The expected parse follows; the defaults let an accepted row stop after its last field
        // that differs, so {"status"} only has to give the command and all = true.
        ConsoleCommand command = ConsoleCommand::Help;
        Args printers = {};
        bool all = false, json = false;
        std::uint32_t timeout = kDefaultTimeoutSeconds;
        std::string output = {};
        // Set only when a command word comes before a help option: "clean /?" gives Help with
        // helpFor Clean, while a bare "--help" leaves it empty.
        std::optional<ConsoleCommand> helpFor = std::nullopt;
    } cases[] = {
        {{"--help"}, nullptr, ConsoleCommand::Help, {}, false, false, 0},
        {{"-?"}, nullptr, ConsoleCommand::Help, {}, false, false, 0},
        {{"clean", "/?"}, nullptr, ConsoleCommand::Help, {}, false, false, 0, {}, ConsoleCommand::Clean},
        {{"METRICS", "--HELP"}, nullptr, ConsoleCommand::Help, {}, false, false, 0, {}, ConsoleCommand::Metrics},
        {{"--printer", "--json", "-h"}, nullptr, ConsoleCommand::Help, {}, false, false, 0},  // help wins
        {{"status", "--Version"}, nullptr, ConsoleCommand::Version, {}, false, false, 0},
        {{"status"}, nullptr, ConsoleCommand::Status, {}, true},
        {{"Status", "--JSON"}, nullptr, ConsoleCommand::Status, {}, true, true},
        {{"metrics"}, nullptr, ConsoleCommand::Metrics, {}, true},
        {{"list", "--json"}, nullptr, ConsoleCommand::List, {}, true, true},
        {{"status", "--printer", "A", "--printer", "A", "--Printer=B"}, nullptr, ConsoleCommand::Status, {"A", "B"}},
        {{"--json", "CLEAN", "--All"}, nullptr, ConsoleCommand::Clean, {}, true, true},
        {{"jobs", "--printer", "-odd name-"}, nullptr, ConsoleCommand::Jobs, {"-odd name-"}},
        {{"jobs", "--printer=--odd"}, nullptr, ConsoleCommand::Jobs, {"--odd"}},
        {{"nozzle-check", "--printer", "Calder LX9 Local"}, nullptr, ConsoleCommand::NozzleCheck, {"Calder LX9 Local"}},
        {{"clean", "--all", "--timeout", "45"}, nullptr, ConsoleCommand::Clean, {}, true, false, 45},
        {{"status", "--TIMEOUT=86400"}, nullptr, ConsoleCommand::Status, {}, true, false, 86400},
        {{"metrics", "--output", "C:\\out\\trelwick.prom"}, nullptr, ConsoleCommand::Metrics, {}, true, false,
         kDefaultTimeoutSeconds, "C:\\out\\trelwick.prom"},
        {{}, "no command"},
        {{"clean"}, "needs --printer NAME or --all"},
        {{"jobs", "--json"}, "needs --printer NAME or --all"},
        {{"clean", "--all", "--printer", "A"}, "not both"},
        {{"list", "--printer", "A"}, "list takes no --printer"},
        {{"metrics", "--json"}, "Prometheus"},
        {{"status", "--printer"}, "--printer needs a printer name"},
        {{"status", "--printer="}, "--printer needs a printer name"},
        // An option word is never a value.
        {{"status", "--printer", "--json"}, "--printer needs a printer name, not the option --json"},
        {{"clean", "--printer", "--ALL"}, "not the option --ALL"},
        {{"metrics", "--output", "--timeout", "5"}, "--output needs a file name, not the option --timeout"},
        {{"status", "--timeout", "0"}, "--timeout needs a whole number of seconds from 1 to 86400"},
        {{"status", "--timeout", "86401"}, "--timeout needs"},
        {{"status", "--timeout", "1e3"}, "--timeout needs"},
        {{"status", "--timeout", "-5"}, "--timeout needs"},
        {{"status", "--timeout"}, "--timeout needs"},
        {{"status", "--output", "x.prom"}, "--output is for metrics only"},
        {{"Statue"}, "unknown command \"Statue\""},
        {{"status", "--verbose"}, "unknown option --verbose"},
        {{"status", "Calder LX9 Local"}, "unexpected argument"},
    };
    // The row with "--printer A --printer A --Printer=B" expects {"A", "B"}: a repeated name is
    // kept once, option words match whatever their case, and the "=" form is accepted too.
    for (const Case& c : cases) {
        std::string line;
        // Each word is put in brackets so an empty word or one with spaces shows in the trace:
        // {"status", "--printer="} shows as [status][--printer=].
        for (const std::string& word : c.line) line += "[" + word + "]";
        SCOPED_TRACE(line);
        const ArgsResult result = ParseConsoleArgs(c.line);
        if (c.error) {
            EXPECT_FALSE(result.ok);
            // Only a fragment of the refusal is checked, so the rest of the message can change
            // without touching this table.
            EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
            continue;
        }
        // ASSERT ends the whole test at the first accepted row that is refused, rather than
        // following it with a string of field mismatches.
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.args.command, c.command);
        EXPECT_EQ(result.args.printers, c.printers);
        EXPECT_EQ(result.args.all, c.all);
        EXPECT_EQ(result.args.json, c.json);
        EXPECT_EQ(result.args.timeoutSeconds, c.timeout);
        EXPECT_EQ(result.args.output, c.output);
        EXPECT_EQ(result.args.helpFor, c.helpFor);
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

// Expected numbers show shortest round-trip text rather than a fixed precision: 0.1 + 0.2 keeps
// all seventeen digits, 0.7 stays 0.7, 1e20 uses an exponent, and NaN and the infinities have
// their own spellings.
TEST(ConsoleMetricsTest, NumbersLabelsAndFamilies) {
    const std::pair<double, const char*> numbers[] = {
        {1, "1"}, {0, "0"}, {-3, "-3"}, {0.82, "0.82"}, {0.7, "0.7"}, {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "1e+20"}, {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "+Inf"}, {-std::numeric_limits<double>::infinity(), "-Inf"},
    };
    for (const auto& [value, text] : numbers) EXPECT_EQ(MetricNumber(value), text);
    // Label values escape quote, backslash and newline, each as a backslash pair.
    EXPECT_EQ(MetricLabelValue("a\"b\\c\nd"), "a\\\"b\\\\c\\nd");

    MetricsWriter m;
    // The help text escapes backslash and newline but, unlike a label value, leaves other
    // characters alone; the TYPE line that follows is gauge.
    m.Family("x_ratio", "Two\nlines, a \\ too.");
    m.Sample({{"printer", "Shop \"A\""}, {"colour", "K"}}, 0.5);
    // A sample with no labels is written as the bare family name, without braces.
    m.Sample({}, 1);
    EXPECT_EQ(m.Text(),
              "# HELP x_ratio Two\\nlines, a \\\\ too.\n"
              "# TYPE x_ratio gauge\n"
              "x_ratio{printer=\"Shop \\\"A\\\"\",colour=\"K\"} 0.5\n"
              "x_ratio 1\n");
}

// The table's rules: all Done gives 0, all Refused 4, all NotFinished 6; Done mixed with any other
// outcome gives 5; NotFound, NotReady, an empty list or a mix of failures without a Done gives 3.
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
        {{O::NotFinished}, 6},
        {{O::NotFinished, O::NotFinished}, 6},
        {{O::Done, O::NotFinished}, 5},
        {{O::NotFinished, O::Refused}, 3},
    };
    // Only the size of the list is streamed, so a failing row is found by its size together with
    // the expected code.
    for (const auto& [outcomes, code] : cases) EXPECT_EQ(ConsoleExitCode(outcomes), code) << outcomes.size();
}

// The two names the fake link library serves; the world's third spooler printer uses another
// driver.
const char* const kNet = "Calder LX9 Network";
const char* const kLocal = "Calder LX9 Local";

// Settings installed, three printers in the spooler (one of another driver), the link
// library playing the two Calder LX9 printers, the log (and so the history) in C:\Logs.
struct ConsoleWorld {
    ConsoleWorld() {
        // Installs the settings files; later tests remove Media.ini from them to make a run
        // impossible.
        platform.InstallSettings();
        // Each entry is name, driver and port; the output line "(driver ..., port LX9USB:)" is
        // built from the last two.
        platform.spooler.printers = {{"Office Laser", "Wine PostScript Driver", "OFFICE:"},
                                     {kNet, "ZELKA Calder LX9", "LX9NET:"},
                                     {kLocal, "ZELKA Calder LX9", "LX9USB:"}};
        // The chain of keys ends in a subkey named after the driver; OutcomesOfOnePrinter erases
        // that last key to get driver-not-installed.
        const std::string driverKey = "HKLM\\Software\\ZELKA\\HLX3\\Driver";
        platform.registry.keys = {"HKLM\\Software", "HKLM\\Software\\ZELKA", "HKLM\\Software\\ZELKA\\HLX3", driverKey,
                                  driverKey + "\\ZELKA Calder LX9"};
        // Only the network printer gets a channel entry.
        net.channels = {{kQlChannelNetwork, 7}};
        // Both printers share the platform's virtual clock, which is what lets a delay such as
        // deviceIdTakesMs count against the run's time limit.
        for (fakes::FakePrinter* printer : {&net, &local}) {
            printer->clock = &platform.clock;
            // State 4 is the ready state the completion-wait test uses; the four ink levels and
            // the 80 show up as levels 82 to 91 and a maintenance tank of 80 (ratio 0.8) in the
            // JSON and metrics tests.
            printer->status = [] { return StatusReply({StateRecord(4), InkRecord({82, 67, 74, 91}), {13, {80}}}); };
        }
        // Maps each spooler name to its fake, so a call for one name reaches that printer's
        // counters and scripts.
        fakes::InstallFakeLinks(platform.modules, {{kNet, &net}, {kLocal, &local}});
        platform.log.folder = "C:\\Logs";
        platform.files.Write("C:\\Logs\\Trelwick2.log", "");
    }
    // Each call builds a new app and runner on the virtual clock, so all that carries from one
    // call to the next is on the platform and the fakes: spooled documents, files, locks and read
    // counts.
    int Console(const Args& arguments) {
        SequentialTaskRunner runner(platform.clock);
        const ConsoleRun run = ConsoleApp(platform.Get(), runner).Run(arguments);
        // The output is kept so Has and the tests can read it; each call replaces the last one's.
        out = run.out;
        err = run.err;
        outIsUtf8 = run.outIsUtf8;
        return run.exitCode;
    }
    // Collects in spooling order, across every Console call made on this world so far.
    std::vector<Bytes> Spooled(const std::string& printer) const {
        std::vector<Bytes> documents;
        for (const auto& document : platform.spooler.documents) {
            if (document.printer == printer) documents.push_back(document.bytes);
        }
        return documents;
    }
    // Catalog text by id, read from the program folder's files; the tests compare it with what a
    // run printed.
    std::string Text(int id) { return TextCatalog(platform.files, platform.desktop, "C:\\Program").GetText(id); }
    // Looks only in the last run's standard output, not in err.
    bool Has(const std::string& part) const { return out.find(part) != std::string::npos; }

    fakes::FakePlatform platform;
    fakes::FakePrinter net, local;
    std::string out, err;
    bool outIsUtf8 = false;
};

// Each TEST_F gets a fresh world; OutcomesOfOnePrinter also builds its own world for each row.
class ConsoleAppTest : public ::testing::Test, public ConsoleWorld {};

TEST_F(ConsoleAppTest, CleaningEveryPrinterRefusesTheOneLowOnInkAndCleansTheOther) {
    // Only the second level differs from the default (25 instead of 67), and that is enough to
    // refuse the clean.
    local.status = [] { return StatusReply({StateRecord(4), InkRecord({82, 25, 74, 91}), {13, {80}}}); };
    // One Done and one Refused: 5 by the exit code rules.
    EXPECT_EQ(Console({"clean", "--all"}), 5);
    // The low one got nothing; the other exactly the cleaning page's stream.
    EXPECT_TRUE(Spooled(kLocal).empty());
    EXPECT_EQ(Spooled(kNet), std::vector<Bytes>{kCleaning});
    EXPECT_TRUE(Has("result:           ink-low"));
    // Only the first 25 characters of each catalog text are compared.
    EXPECT_TRUE(Has(Text(20903).substr(0, 25)));
    EXPECT_TRUE(Has(Text(20900).substr(0, 25)));

    // Each run is one record per printer, in the spooler's order.
    const std::vector<MaintenanceRecord> records = MaintenanceHistory(platform.files, platform.locks, "C:\\Logs").Read();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].printer, kNet);
    EXPECT_EQ(records[0].result, "done");
    EXPECT_EQ(records[1].printer, kLocal);
    EXPECT_EQ(records[1].operation, "clean");
    EXPECT_EQ(records[1].result, "ink-low");
    // Each level is index, colour number and level, the same three that the JSON writes as colour
    // and level and the metrics write as index and colour labels.
    EXPECT_EQ(records[1].inks, (std::vector<InkLevel>{{0, 1, 82}, {1, 2, 25}, {2, 3, 74}, {3, 4, 91}}));
    EXPECT_EQ(records[1].tank, 80);
    // Records written by this program carry the source console.
    EXPECT_EQ(records[1].source, "console");

    // The same printer alone: refused.
    EXPECT_EQ(Console({"clean", "--printer", kLocal}), 4);
    // The low ink that refused the clean does not stop a nozzle check.
    EXPECT_EQ(Console({"nozzle-check", "--printer", kLocal}), 0);
    // Only the nozzle check: the refused clean spooled nothing to this printer.
    EXPECT_EQ(Spooled(kLocal), std::vector<Bytes>{kNozzleCheck});
}

// Each row mutates its own world through setup, then gives a command line, the exit code and the
// result code expected in text or JSON.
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
             // Full ink, but the maintenance tank value is 12 instead of the default 80, so the
             // clean is refused.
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
        // Rows with no setup leave the function empty, and it is skipped.
        if (c.setup) c.setup(t);
        const std::uint64_t started = t.platform.clock.now;
        EXPECT_EQ(t.Console(c.line), c.exit) << t.err << t.out;
        if (c.result) {
            // Either the text form or the JSON form counts, because the list row runs with --json.
            EXPECT_TRUE(t.Has("result:           " + std::string(c.result)) ||
                        t.Has("\"code\": \"" + std::string(c.result) + "\""))
                << t.out;
        }
        // No row ends with a document on the local printer, "status read" included.
        EXPECT_TRUE(t.Spooled(kLocal).empty());
        // Only the ready wait takes time: about 10 s for a printer that stays busy.
        if (std::string(c.name) == "busy past the ready wait") {
            EXPECT_GE(t.platform.clock.now - started, 10000u);
            // The printer that stays busy had its status read three times before the wait gave up.
            EXPECT_EQ(t.local.statusReads, 3);
        }
    }
}

TEST_F(ConsoleAppTest, JsonAndMetricsNameEveryPrinterWithItsLevels) {
    // The local printer fails its model check, so its JSON has model_check false and status null
    // and it gets no ink samples in the metrics; one done and one failed printer gives 5.
    local.deviceIdResult = -5;  // does not answer
    EXPECT_EQ(Console({"status", "--json"}), 5);
    EXPECT_TRUE(outIsUtf8);
    // rfind at position 0 is a prefix test: the header fields come first, in this order, with the
    // default limit of 180 s.
    EXPECT_EQ(out.rfind("{\n  \"format_version\": 1,\n  \"program_version\": \"" + std::string(ProgramVersion()) +
                            "\",\n  \"command\": \"status\",\n  \"exit_code\": 5,\n  \"timeout_seconds\": 180,\n",
                        0),
              0u)
        << out;
    EXPECT_TRUE(Has("\"name\": \"Calder LX9 Network\",\n      \"found\": true"));
    EXPECT_TRUE(Has("\"model_check\": false,\n      \"status\": null,"));
    EXPECT_TRUE(Has("\"colour\": 4,\n          \"colour_name\": \"LC\",\n          \"level\": 91"));
    EXPECT_TRUE(Has("\"maintenance_tank\": 80,"));
    // The message is catalog text 906 as a JSON string, escaped as the writer escapes it.
    EXPECT_TRUE(Has("\"code\": \"wrong-model\",\n        \"message\": " + JsonString(Text(906))));

    // The same failed model check gives exit 0 under metrics, where status gave 5.
    EXPECT_EQ(Console({"metrics"}), 0);
    EXPECT_TRUE(Has("# TYPE trelwick_build_info gauge\ntrelwick_build_info{version=\"" + std::string(ProgramVersion()) +
                    "\"} 1\n"));
    // The virtual clock's start is 2026-12-16 09:05:07 UTC.
    EXPECT_TRUE(Has("\ntrelwick_last_run_timestamp_seconds 1797411907\n")) << out;
    EXPECT_TRUE(Has("\ntrelwick_last_run_exit_code 0\n"));
    EXPECT_TRUE(Has("trelwick_printer_up{printer=\"Calder LX9 Network\"} 1\n"));
    EXPECT_TRUE(Has("trelwick_printer_up{printer=\"Calder LX9 Local\"} 0\n"));
    // Finished is 1 even though the printer is down: its run got to an end; compare the 0 in the
    // time-limit test.
    EXPECT_TRUE(Has("trelwick_printer_finished{printer=\"Calder LX9 Local\"} 1\n"));
    EXPECT_TRUE(Has("trelwick_printer_ink_level_ratio{printer=\"Calder LX9 Network\",index=\"3\",colour=\"LC\"} 0.91\n"));
    EXPECT_TRUE(Has("trelwick_printer_maintenance_tank_free_ratio{printer=\"Calder LX9 Network\"} 0.8\n"));
    EXPECT_FALSE(Has("ink_level_ratio{printer=\"Calder LX9 Local\""));
    // A failed printer is also named on err, with its result code.
    EXPECT_NE(err.find("Calder LX9 Local: wrong-model"), std::string::npos);
}

// The run ends at its time limit whatever a library call does: a printer whose device-ID
// call would take ten minutes is reported as not finished, in every form, while the
// other's work is reported and recorded.
TEST_F(ConsoleAppTest, TimeLimitCutsOffAPrinterThatNeverAnswers) {
    // Ten minutes against a limit of 30 s.
    local.deviceIdTakesMs = 600000;
    EXPECT_EQ(Console({"nozzle-check", "--all", "--timeout", "30"}), 5);
    EXPECT_EQ(Spooled(kNet), std::vector<Bytes>{kNozzleCheck});
    EXPECT_TRUE(Has("Calder LX9 Local (driver ZELKA Calder LX9, port LX9USB:)\n  result:           not-finished\n"))
        << out;
    EXPECT_TRUE(Has("--timeout 30 s"));
    // The cut-off printer is reported as not-finished, not as having failed its model check.
    EXPECT_EQ(out.find("model check:      failed"), std::string::npos);
    // Only the finished printer's record: the other may yet do its nozzle check.
    const std::vector<MaintenanceRecord> records = MaintenanceHistory(platform.files, platform.locks, "C:\\Logs").Read();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].printer, kNet);
    EXPECT_EQ(records[0].result, "done");

    // The cut-off printer alone is NotFinished only, so 6.
    EXPECT_EQ(Console({"status", "--printer", kLocal, "--json", "--timeout", "30"}), 6);
    EXPECT_TRUE(Has("\"code\": \"not-finished\""));
    // Here metrics exits 5, where a failed model check still gave it 0.
    EXPECT_EQ(Console({"metrics", "--timeout", "30"}), 5);
    EXPECT_TRUE(Has("trelwick_printer_finished{printer=\"Calder LX9 Local\"} 0\n"));
    EXPECT_TRUE(Has("trelwick_printer_finished{printer=\"Calder LX9 Network\"} 1\n"));
    EXPECT_TRUE(Has("trelwick_printer_up{printer=\"Calder LX9 Local\"} 0\n"));
    EXPECT_TRUE(Has("\ntrelwick_last_run_exit_code 5\n"));

    // Within the default limit (180 s) a slow answer is waited for.
    local.deviceIdTakesMs = 170000;
    EXPECT_EQ(Console({"status", "--printer", kLocal}), 0) << out;
}

// One maintenance operation per printer across programs: while another program holds the
// printer's lock, the console sends nothing and does not even ask the printer; otherwise
// it holds the lock through its ready wait and lets it go when done.
TEST_F(ConsoleAppTest, APrinterAnotherProgramWorksOnIsBusy) {
    // The lock is named by printer; the fake's heldElsewhere set plays another program that holds
    // it.
    const std::string lock = PrinterLockName(kLocal);
    platform.locks.heldElsewhere.insert(lock);
    for (const char* command : {"clean", "nozzle-check"}) {
        SCOPED_TRACE(command);
        // Read count before each command, to show the busy printer was not asked for its status at
        // all.
        const int reads = local.statusReads;
        EXPECT_EQ(Console({command, "--printer", kLocal}), 3);
        EXPECT_TRUE(Has("result:           busy\n")) << out;
        EXPECT_TRUE(Has("is working on this printer; nothing was sent."));
        EXPECT_EQ(local.statusReads, reads);
    }
    EXPECT_TRUE(Spooled(kLocal).empty());
    // Net done, local busy: 5.
    EXPECT_EQ(Console({"clean", "--all"}), 5);
    EXPECT_EQ(Spooled(kNet), std::vector<Bytes>{kCleaning});
    // Read(kLocal) keeps only this printer's records: two busy ones from the loop and the clean's,
    // newest last.
    const std::vector<MaintenanceRecord> records = MaintenanceHistory(platform.files, platform.locks, "C:\\Logs").Read(kLocal);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].result, "busy");
    EXPECT_EQ(records[2].operation, "clean");

    // Free: the lock is held while the printer is asked, and given back at the end.
    platform.locks.heldElsewhere.clear();
    bool heldWhileAsked = false;
    // The status callback runs while the console asks the printer, so it can see whether the lock
    // is held at that moment.
    local.status = [&] {
        heldWhileAsked = platform.locks.IsHeld(lock);
        return StatusReply({StateRecord(4), InkRecord({82, 67, 74, 91}), {13, {80}}});
    };
    EXPECT_EQ(Console({"clean", "--printer", kLocal}), 0);
    EXPECT_TRUE(heldWhileAsked);
    EXPECT_EQ(Spooled(kLocal), std::vector<Bytes>{kCleaning});
    // Nothing left held after the run.
    EXPECT_TRUE(platform.locks.held.empty());
    // Status and job reads send nothing and take no lock.
    platform.locks.heldElsewhere.insert(lock);
    EXPECT_EQ(Console({"status", "--printer", kLocal}), 0);
}

// Printer names as Windows matches them: whatever the case; the spooler's spelling is the
// one reported, and two spellings of one printer are one printer.
TEST_F(ConsoleAppTest, PrinterNamesMatchWhateverTheirCase) {
    // Two spellings of one name given together must give one report and exit 0.
    EXPECT_EQ(Console({"status", "--printer", "calder lx9 LOCAL", "--printer", "CALDER LX9 local"}), 0) << out << err;
    EXPECT_EQ(out.rfind("Calder LX9 Local (driver ZELKA Calder LX9, port LX9USB:)\n", 0), 0u) << out;
    // Searching from position 1 skips the report's opening line, so no second block for the same
    // printer follows.
    EXPECT_EQ(out.find("Calder LX9 Local", 1), std::string::npos);
    // A near-miss name is not found: 3.
    EXPECT_EQ(Console({"status", "--printer", "Calder LX9 Locale"}), 3);
}

// metrics --output: the file is written whole on every run (no printer, missing settings
// included), so a monitoring stack always sees this run's exit code and time; a file
// that cannot be written is an exit code of its own.
TEST_F(ConsoleAppTest, MetricsFileIsWrittenWholeOnEveryRun) {
    const std::string path = "C:\\Metrics\\trelwick.prom";
    platform.files.Write(path, "old\n");
    EXPECT_EQ(Console({"metrics", "--output", path}), 0);
    // With --output the metrics go to the file and nothing to standard output.
    EXPECT_TRUE(out.empty());
    const std::string written = platform.files.Read(path);
    EXPECT_EQ(written.rfind("# HELP trelwick_build_info ", 0), 0u);
    EXPECT_NE(written.find("trelwick_printer_up{printer=\"Calder LX9 Local\"} 1\n"), std::string::npos);
    // No temporary file is left beside the written one.
    EXPECT_FALSE(platform.files.Exists(path + ".whole.tmp"));

    // Keeps only the first spooler entry, the printer of another driver: no served printer, exit
    // 3, and the file is still rewritten, with no per-printer lines.
    platform.spooler.printers.erase(platform.spooler.printers.begin() + 1, platform.spooler.printers.end());
    EXPECT_EQ(Console({"metrics", "--output", path}), 3);
    EXPECT_NE(platform.files.Read(path).find("\ntrelwick_last_run_exit_code 3\n"), std::string::npos);
    EXPECT_EQ(platform.files.Read(path).find("trelwick_printer_up{"), std::string::npos);

    // Missing settings: the run cannot start, yet the file still records exit code 1 for this run.
    platform.files.Remove(platform.SettingsPath("Media.ini"));
    EXPECT_EQ(Console({"metrics", "--output", path}), ConsoleApp::kCannotRun);
    EXPECT_NE(platform.files.Read(path).find("\ntrelwick_last_run_exit_code 1\n"), std::string::npos);
    // A folder that does not exist also gives kCannotRun, and err names the path.
    EXPECT_EQ(Console({"metrics", "--output", "C:\\Nowhere\\trelwick.prom"}), ConsoleApp::kCannotRun);
    EXPECT_NE(err.find("cannot write C:\\Nowhere\\trelwick.prom"), std::string::npos);
}

// Text for a terminal never carries a control character that a job title (set by whoever
// printed) could use to move the cursor or clear the screen; line breaks stay breaks.
TEST(ConsoleTextTest, ControlCharactersAreShownNotSent) {
    // ESC, CR, LF, DEL and BEL each become \x with two uppercase hex digits; a tab is kept.
    EXPECT_EQ(PrintableLine("A\x1B[2J\tB\r\nC\x7F\x07"), "A\\x1B[2J\tB\\x0D\\x0AC\\x7F\\x07");
    // With true, CR LF and LF stay line breaks and a lone CR is escaped.
    EXPECT_EQ(PrintableText("one\r\ntwo\nthree\rfour\x1B]0;x\x07", true), "one\ntwo\nthree\\x0Dfour\\x1B]0;x\\x07");
    // With false, CR LF is still a break but a lone LF is escaped, so a title cannot start a line
    // of its own.
    EXPECT_EQ(PrintableText("job\r\ntitle\nfake line", false), "job\ntitle\\x0Afake line");
    // Bytes from 0x80 up and backslashes pass through unchanged.
    EXPECT_EQ(PrintableLine("Caf\xE9 \\\\server\\LX9"), "Caf\xE9 \\\\server\\LX9");
}

TEST_F(ConsoleAppTest, JobsAsTheJobInformationWindowShowsThem) {
    const std::string record = "002A0001010000" + std::string(32, '4') + std::string(64, '0') +
                               "04D2000A0014" + "18051E0C1E" + "0077";
    // One reply queued for each job record slot; only the second carries a record, the rest are
    // empty "JI:;" replies.
    for (int n = 0; n < kJobRecordCount; ++n) {
        const std::string reply = (n == 1 ? "JI:" + record : std::string("JI:")) + ";";
        local.receives.push_back({static_cast<std::int32_t>(reply.size()), Bytes(reply.begin(), reply.end())});
    }
    EXPECT_EQ(Console({"jobs", "--printer", kLocal}), 0) << err;
    // Every command sent begins with JI.
    for (const auto& sent : local.sent) EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 2), (Bytes{'J', 'I'}));
    EXPECT_EQ(local.sent.size(), 10u);
    const TextCatalog catalog(platform.files, platform.desktop, "C:\\Program");
    // Job 42 in its five lines, as the job window writes them: job 2A, codes A 01 and B 01,
    // the 16-byte text of "D"s, an empty 32-byte text, X 04D2 (1.234), U 000A, V 0014 (V
    // first), 24/05/30 12:30 and T 0077 (119, shown as 1).
    const auto t = [&](int id) { return catalog.GetText(id); };
    const std::string job42 = t(60202) + " 42 :\n" +                                                   //
                              " " + t(60203) + " : \n" +                                                 //
                              " " + t(60204) + " : DDDDDDDDDDDDDDDD\t" + t(60205) + " : " + t(60230) + "\t" +
                              t(60206) + " : " + t(60240) + "\n" +                                       //
                              "  " + t(60207) + " : " + t(60208) + " : 1.234 " + t(60209) + "\t" + t(60210) +
                              " : 20 " + t(60211) + " " + t(60212) + " 10 " + t(60211) + "\n" +         //
                              " " + t(60213) + " : 24/05/30 12:30\t" + t(60214) + " : 1 " + t(60215) + "\n";
    EXPECT_TRUE(Has(job42)) << out;
    // Each job's five lines end with a line end, the fifth too: no empty line between jobs.
    const std::size_t first = out.find("\n" + catalog.GetText(60202) + " ");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("\n\n", first), std::string::npos) << out;
    // Fifty line ends after the first job label: five lines for each of ten jobs.
    EXPECT_EQ(std::count(out.begin() + static_cast<std::ptrdiff_t>(first) + 1, out.end(), '\n'), 50) << out;

    // A job title with a terminal's escape sequence and a line feed in it (whoever
    // printed chose it) is shown, not acted on.
    const std::string hostile = "002A0001010000" + std::string("411B5B324A0A42") + std::string(18, '4') +
                                std::string(64, '0') + "04D2000A0014" + "18051E0C1E" + "0077";
    for (int n = 0; n < kJobRecordCount; ++n) {
        const std::string reply = (n == 0 ? "JI:" + hostile : std::string("JI:")) + ";";
        local.receives.push_back({static_cast<std::int32_t>(reply.size()), Bytes(reply.begin(), reply.end())});
    }
    EXPECT_EQ(Console({"jobs", "--printer", kLocal}), 0) << err;
    // Each control byte in the title is shown as its escape rather than sent.
    EXPECT_TRUE(Has("A\\x1B[2J\\x0AB")) << out;
    EXPECT_EQ(out.find('\x1B'), std::string::npos);
    // The same replies are queued once more for the JSON run.
    for (int n = 0; n < kJobRecordCount; ++n) {
        const std::string reply = (n == 0 ? "JI:" + hostile : std::string("JI:")) + ";";
        local.receives.push_back({static_cast<std::int32_t>(reply.size()), Bytes(reply.begin(), reply.end())});
    }
    EXPECT_EQ(Console({"jobs", "--printer", kLocal, "--json"}), 0) << err;
    EXPECT_TRUE(Has("A\\u001b[2J\\nB"));
}

TEST_F(ConsoleAppTest, BadArgumentsOrMissingFilesTouchNoPrinter) {
    // A refused command line gives 2, and err points to --help.
    EXPECT_EQ(Console({"clean"}), 2);
    EXPECT_NE(err.find("--help"), std::string::npos);
    EXPECT_EQ(Console({"/?"}), 0);
    EXPECT_EQ(out.rfind("Usage: Trelwick2c.exe COMMAND", 0), 0u);
    // Help after a command word prints that command's usage and exits 0.
    EXPECT_EQ(Console({"Clean", "-?"}), 0);
    EXPECT_EQ(out.rfind("Usage: Trelwick2c.exe clean (--printer NAME... | --all)", 0), 0u) << out;
    // The general help lists exit code 6.
    EXPECT_NE(out.find("  6  the time limit (--timeout)"), std::string::npos);
    EXPECT_EQ(Console({"--version"}), 0);
    EXPECT_EQ(out, "Trelwick2c " + std::string(ProgramVersion()) + "\n");
    // The version text holds exactly two dots.
    EXPECT_EQ(std::count(out.begin(), out.end(), '.'), 2);
    platform.files.Remove(platform.SettingsPath("Media.ini"));
    EXPECT_EQ(Console({"clean", "--all"}), ConsoleApp::kCannotRun);
    // Missing settings stop the run before any link library is loaded.
    EXPECT_TRUE(platform.modules.loads.empty());
    EXPECT_TRUE(platform.spooler.documents.empty());
}

}  // namespace
}  // namespace trelwick
