/*
 * Renders the reports of one console run in three forms: plain text, one JSON document, and
 * metrics in the Prometheus text format. Each form walks the reports in the order given and reads
 * the same fields: found, outcome, modelPassed, statusRead and the status read from the printer.
 * The text form passes printer-given strings through Escaped so control bytes show as \xHH; JSON
 * and metrics leave their escaping to JsonWriter and MetricsWriter. Values that need a status read
 * are left out (text, metrics) or null (JSON) when statusRead is false.
 */
#include "console/ConsoleOutput.h"

#include "console/JsonWriter.h"
#include "console/MetricsWriter.h"

namespace trelwick {

namespace {

// The colour's name when InkColourName knows it, else "#" and the number, so colour 17 without a
// name reads "#17".
std::string ColourLabel(int colour) {
    const char* name = InkColourName(colour);
    return name ? std::string(name) : "#" + std::to_string(colour);
}

// Keeps tab, printable ASCII and bytes from 0x80 up; each other control byte and DEL becomes \xHH,
// so ESC (0x1B) reads "\x1B". With crLfBreaks a CR LF pair becomes one LF, while a lone CR still
// reads "\x0D"; a lone LF is kept only with lineFeedBreaks.
std::string Escaped(std::string_view text, bool crLfBreaks, bool lineFeedBreaks) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (crLfBreaks && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else if ((lineFeedBreaks && c == '\n') || c == '\t' || (c >= 0x20 && c != 0x7F)) {
            out += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return out;
}

// Each line of the text after the indent.
std::string Indented(const std::string& text, const std::string& indent) {
    // Empty lines get no indent, and a text ending in a line feed gets none after it.
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c != '\n') out += indent;
        out += c;
        lineStart = c == '\n';
    }
    return out;
}

}  // namespace

// CR and LF are both escaped, so a name always stays on one line of the report.
std::string PrintableLine(std::string_view text) { return Escaped(text, false, false); }

// CR LF always becomes a line break; a lone LF only when asked.
std::string PrintableText(std::string_view text, bool lineFeedBreaks) { return Escaped(text, true, lineFeedBreaks); }

// One block per printer, a blank line between blocks.
std::string TextReport(ConsoleCommand command, const std::vector<PrinterReport>& reports) {
    std::string out;
    for (const PrinterReport& r : reports) {
        if (!out.empty()) out += "\n";
        out += PrintableLine(r.name);
        if (r.found) out += " (driver " + PrintableLine(r.driver) + ", port " + PrintableLine(r.port) + ")";
        out += "\n";
        // Of a printer cut off by the time limit, nothing is known.
        const bool known = r.found && r.outcome != PrinterOutcome::NotFinished;
        if (known) out += std::string("  model check:      ") + (r.modelPassed ? "passed" : "failed") + "\n";
        if (r.statusRead) {
            const int state = r.status.State();
            out += "  status:           " + StatusName(r) +
                   (StatusName(r) == "busy" ? " (state " + std::to_string(state) + ")" : std::string()) + "\n";
            std::string inks;
            for (const InkLevel& ink : r.status.InkLevels())
                inks += (inks.empty() ? "" : ", ") + ColourLabel(ink.colour) + " " + std::to_string(ink.level) + " %";
            out += "  ink:              " + (inks.empty() ? std::string("not reported") : inks) + "\n";
            const int tank = r.status.MaintenanceLevel();
            // A negative tank level means the printer did not report it.
            out += "  maintenance tank: " +
                   (tank >= 0 ? std::to_string(tank) + " % free" : std::string("not reported")) + "\n";
        } else if (r.modelPassed) {
            out += "  status:           not read\n";
        }
        out += "  result:           " + r.result + "\n";
        // The message keeps CR LF and LF as breaks, each line indented four spaces.
        if (!r.message.empty()) out += Indented(PrintableText(r.message, true), "    ") + "\n";
        // The job text keeps CR LF as breaks but escapes a lone LF.
        if (command == ConsoleCommand::Jobs && !r.jobText.empty()) out += "\n" + PrintableText(r.jobText, false);
    }
    return out;
}

// Every printer object has the same keys, null where nothing is known, except "jobs" and
// "job_text", written only for the jobs command.
std::string JsonReport(ConsoleCommand command, const std::vector<PrinterReport>& reports, int exitCode,
                       std::uint32_t timeoutSeconds) {
    JsonWriter json;
    json.BeginObject();
    json.Key("format_version").Number(kJsonFormatVersion);
    json.Key("program_version").String(ProgramVersion());
    json.Key("command").String(CommandName(command));
    json.Key("exit_code").Number(exitCode);
    json.Key("timeout_seconds").Number(timeoutSeconds);
    json.Key("printers").BeginArray();
    for (const PrinterReport& r : reports) {
        json.BeginObject();
        json.Key("name").String(r.name);
        json.Key("found").Bool(r.found);
        json.Key("driver");
        r.found ? json.String(r.driver) : json.Null();
        json.Key("port");
        r.found ? json.String(r.port) : json.Null();
        json.Key("model_check");
        // Null only for a printer cut off by the time limit.
        r.outcome == PrinterOutcome::NotFinished ? json.Null() : json.Bool(r.modelPassed);
        json.Key("status");
        r.statusRead ? json.String(StatusName(r)) : json.Null();
        json.Key("state");
        // A negative state, like a negative tank level below, becomes null.
        r.statusRead && r.status.State() >= 0 ? json.Number(r.status.State()) : json.Null();
        json.Key("inks").BeginArray();
        if (r.statusRead) {
            for (const InkLevel& ink : r.status.InkLevels()) {
                json.BeginObject();
                json.Key("index").Number(ink.index);
                json.Key("colour").Number(ink.colour);
                json.Key("colour_name");
                InkColourName(ink.colour) ? json.String(InkColourName(ink.colour)) : json.Null();
                json.Key("level").Number(ink.level);
                json.EndObject();
            }
        }
        json.EndArray();
        json.Key("maintenance_tank");
        r.statusRead && r.status.MaintenanceLevel() >= 0 ? json.Number(r.status.MaintenanceLevel()) : json.Null();
        json.Key("result").BeginObject();
        // ok is true only for Done; every other outcome, NotFinished included, is false.
        json.Key("ok").Bool(r.outcome == PrinterOutcome::Done);
        json.Key("code").String(r.result);
        json.Key("message").String(r.message);
        json.EndObject();
        if (command == ConsoleCommand::Jobs) {
            json.Key("jobs").BeginArray();
            for (const JobRecord& job : r.jobs) {
                json.BeginObject();
                json.Key("entry").Number(job.entry);
                json.Key("record").String(job.record);
                json.EndObject();
            }
            json.EndArray();
            json.Key("job_text").String(r.jobText);
        }
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
}

// The families come in a fixed order, and each gets its header even when no printer gives a
// sample.
std::string MetricsReport(const std::vector<PrinterReport>& reports, const RunFacts& run) {
    MetricsWriter m;
    // Runs one sample function over every report, in order.
    auto each = [&](auto sample) {
        for (const PrinterReport& r : reports) sample(r);
    };
    m.Family("trelwick_build_info", "The console program that wrote these metrics (always 1).");
    m.Sample({{"version", ProgramVersion()}}, 1);
    m.Family("trelwick_last_run_timestamp_seconds", "When the run that wrote these metrics ended (Unix time).");
    m.Sample({}, static_cast<double>(run.unixSeconds));
    m.Family("trelwick_last_run_exit_code",
             "The exit code of that run: 0 every printer reported, 1 the program cannot run, 3 no printer, "
             "5 or 6 the time limit cut printers off.");
    m.Sample({}, run.exitCode);
    m.Family("trelwick_printer_info", "The printers of the served drivers: driver and port (always 1).");
    each([&](const PrinterReport& r) {
        // Info and finished samples only for printers found; up and model check below are given
        // for every report, a missing printer reading 0.
        if (r.found) m.Sample({{"printer", r.name}, {"driver", r.driver}, {"port", r.port}}, 1);
    });
    m.Family("trelwick_printer_finished", "1 when the printer's questions ended within the run's time limit, else 0.");
    each([&](const PrinterReport& r) {
        if (r.found) m.Sample({{"printer", r.name}}, r.outcome == PrinterOutcome::NotFinished ? 0 : 1);
    });
    m.Family("trelwick_printer_up", "1 when the printer passed the model check and its status was read, else 0.");
    each([&](const PrinterReport& r) { m.Sample({{"printer", r.name}}, r.modelPassed && r.statusRead ? 1 : 0); });
    m.Family("trelwick_printer_model_check",
             "1 when the printer's driver is served and installed and its device ID names that driver.");
    each([&](const PrinterReport& r) { m.Sample({{"printer", r.name}}, r.modelPassed ? 1 : 0); });
    m.Family("trelwick_printer_ready", "1 when the printer reports itself ready, else 0.");
    each([&](const PrinterReport& r) {
        if (r.statusRead) m.Sample({{"printer", r.name}}, r.status.IsReady() ? 1 : 0);
    });
    m.Family("trelwick_printer_state", "The state the printer reports: 4 ready, 0 error, others busy.");
    each([&](const PrinterReport& r) {
        // A negative state gives no sample, as a negative tank level does below.
        if (r.statusRead && r.status.State() >= 0) m.Sample({{"printer", r.name}}, r.status.State());
    });
    m.Family("trelwick_printer_ink_level_ratio", "Ink left in each cartridge, as the printer reports it (0 to 1).");
    each([&](const PrinterReport& r) {
        if (!r.statusRead) return;
        for (const InkLevel& ink : r.status.InkLevels())
            m.Sample({{"printer", r.name}, {"index", std::to_string(ink.index)}, {"colour", ColourLabel(ink.colour)}},
                     ink.level / 100.0);
    });
    m.Family("trelwick_printer_ink_low", "1 when an ink cartridge is nearly empty (a head cleaning is refused).");
    each([&](const PrinterReport& r) {
        if (r.statusRead) m.Sample({{"printer", r.name}}, r.status.HasLowLevelEntry() ? 1 : 0);
    });
    m.Family("trelwick_printer_maintenance_tank_free_ratio",
             "Free capacity of the maintenance tank, as the printer reports it (0 to 1).");
    each([&](const PrinterReport& r) {
        if (r.statusRead && r.status.MaintenanceLevel() >= 0)
            m.Sample({{"printer", r.name}}, r.status.MaintenanceLevel() / 100.0);
    });
    m.Family("trelwick_printer_maintenance_tank_full",
             "1 when the maintenance tank has too little free space (a head cleaning is refused).");
    each([&](const PrinterReport& r) {
        // Written only for printers whose status was read.
        if (r.statusRead) m.Sample({{"printer", r.name}}, r.status.IsType13Low() ? 1 : 0);
    });
    return m.Text();
}

}  // namespace trelwick
