/*
 * Simulates the printer. Lx9Device answers status requests and single commands, reads raw jobs
 * item by item, and keeps the printer's state: busy and restart deadlines, faults, inks,
 * maintenance, settings slots, alignment values and a short job history. Callers pass the time in
 * milliseconds; StateByte derives the state from it, and Advance logs each state change when it
 * next sees one. A raw job runs BeginJob, any number of FeedJob calls, then EndJob, while the
 * StreamParser calls back OnJobItem and OnDocumentBytes. Registered slots are written to a state
 * file by replacing the file whole.
 */
#include "Lx9Device.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace lx9 {

namespace {

// How long the printer is busy, in printer seconds (divided by the speed factor).
constexpr double kNozzlePrintSeconds = 40;
// Each value is divided by the speed factor in PrinterMs before it becomes a busy period.
constexpr double kAutoNozzleSeconds = 120;
constexpr double kCleaningSeconds = 90;
constexpr double kUniPatternSeconds = 150, kUniAllSeconds = 500;
constexpr double kBiPatternSeconds = 200, kBiAllSeconds = 650;
constexpr double kSheetSeconds = 30;
constexpr double kPostScriptSeconds = 60;
constexpr double kSlotSeconds = 2;
// A head cleaning takes 3 level points from every ink and 2 from maintenance, and is refused when
// any of them would fall short.
constexpr int kCleaningInkCost = 3;
constexpr int kCleaningMaintenanceCost = 2;
// Only this many jobs are kept; AddJob drops the oldest beyond it.
constexpr std::size_t kJobHistory = 10;
// What job records say of the prints: the loaded roll, ink per square metre of
// patterns and of documents, the ink one head cleaning takes per colour, raw data.
constexpr int kRollWidthMm = 1625;  // 64-inch roll
constexpr double kPatternInkPerSquareMetreMl = 0.5;
constexpr double kDocumentInkPerSquareMetreMl = 4.0;
constexpr int kCleaningInkPerColourMicrolitres = 2000;
// Raw jobs are costed by size: 1,000,000 bytes give 15625 microlitres and 1 + 15 = 16 seconds.
constexpr std::size_t kRawBytesPerMicrolitre = 64;
constexpr std::size_t kRawBytesPerSecond = 65536;
const char* const kServiceUser = "Service";

// Every command reply starts with this marker.
const std::string kMarker = "@BDC PS\r\n";

// Of a PostScript document the header comments are read from its start; the page marks
// are counted through the whole document.
constexpr std::size_t kHeaderSearchBytes = 65536;
// The extra 4096 bytes let a header value found near the end of the search window still be read to
// its end.
constexpr std::size_t kDocumentHeadBytes = kHeaderSearchBytes + 4096;
constexpr std::string_view kPageMark = "%%Page:";
// Both the stated page count and the counted page marks are capped here.
constexpr int kMostPages = 9999;

// Any state byte other than the four named ones reads as printing.
const char* StateName(std::uint8_t state) {
    switch (state) {
        case kStateReady: return "ready";
        case kStateError: return "error";
        case kStateInitialising: return "initialising";
        case kStateCleaning: return "cleaning";
        default: return "printing";
    }
}

// The key is searched only within kHeaderSearchBytes. The value starts after any spaces and runs
// to the line end, at most 120 characters, with one pair of outer parentheses removed, so
// "%%Title: (Poster)" gives "Poster".
std::string HeaderValue(std::string_view document, std::string_view key) {
    const std::size_t at = document.substr(0, kHeaderSearchBytes).find(key);
    if (at == std::string_view::npos) return {};
    std::size_t start = at + key.size();
    while (start < document.size() && document[start] == ' ') ++start;
    std::size_t end = start;
    while (end < document.size() && document[end] != '\r' && document[end] != '\n' && end - start < 120) ++end;
    std::string value(document.substr(start, end - start));
    if (value.size() >= 2 && value.front() == '(' && value.back() == ')') value = value.substr(1, value.size() - 2);
    return value;
}

int InkMicrolitres(double widthMm, double lengthMm, double mlPerSquareMetre) {
    // For example, 1625 mm by 297 mm at 0.5 ml per square metre: 0.482625 m² gives 0.2413 ml,
    // which rounds to 241 microlitres. The result is capped at 65535.
    const double microlitres = widthMm * lengthMm / 1e6 * mlPerSquareMetre * 1000.0;
    return microlitres >= 65535.0 ? 65535 : static_cast<int>(microlitres + 0.5);
}

// The page size of a PostScript document (its bounding box, in points), A4 without one.
void PageSizeMm(std::string_view document, int& widthMm, int& heightMm) {
    // Points to millimetres: a box of 0 0 595 842 gives 595 × 25.4 / 72 ≈ 209.9, rounded to 210,
    // and 842 gives 297. A missing, unreadable, empty or oversized box falls back to A4.
    double llx = 0, lly = 0, urx = 0, ury = 0;
    const std::string box = HeaderValue(document, "%%BoundingBox:");
    if (std::sscanf(box.c_str(), "%lf %lf %lf %lf", &llx, &lly, &urx, &ury) == 4 && urx > llx && ury > lly &&
        urx - llx < 100000 && ury - lly < 100000) {
        widthMm = static_cast<int>((urx - llx) * 25.4 / 72.0 + 0.5);
        heightMm = static_cast<int>((ury - lly) * 25.4 / 72.0 + 0.5);
        return;
    }
    widthMm = 210;
    heightMm = 297;
}

// The page count a document states, or the pages it holds when it states it at its end.
int PageCount(std::string_view head, std::size_t pageMarks) {
    int pages = 0;
    // A stated positive count wins. A value such as "(atend)" fails the scan, and then the page
    // marks are used, with at least 1 and at most kMostPages.
    if (std::sscanf(HeaderValue(head, "%%Pages:").c_str(), "%d", &pages) == 1 && pages > 0) return std::min(pages, kMostPages);
    return std::max(static_cast<int>(std::min<std::size_t>(pageMarks, kMostPages)), 1);
}

JobFacts LocalTimeFacts() {
    JobFacts facts;
    const std::time_t t = std::time(nullptr);
    // When localtime fails, the date and time stay at their zero defaults.
    if (const std::tm* tm = std::localtime(&t)) {
        facts.year = tm->tm_year + 1900;
        facts.month = tm->tm_mon + 1;
        facts.day = tm->tm_mday;
        facts.hour = tm->tm_hour;
        facts.minute = tm->tm_min;
    }
    return facts;
}

}  // namespace

bool ParseFault(std::string_view name, Fault& fault) {
    // ParseFault matches a name only against the faults in this list, by FaultName.
    static constexpr Fault all[] = {Fault::NeverReady, Fault::Error, Fault::LowInk, Fault::Silent, Fault::Garbage,
                                    Fault::RawReset, Fault::NoLevels};
    for (Fault f : all) {
        if (name == FaultName(f)) {
            fault = f;
            return true;
        }
    }
    return false;
}

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::NeverReady: return "never-ready";
        case Fault::Error: return "error";
        case Fault::LowInk: return "low-ink";
        case Fault::Silent: return "silent";
        case Fault::Garbage: return "garbage";
        case Fault::RawReset: return "raw-reset";
        case Fault::NoLevels: return "no-levels";
    }
    return "?";
}

std::string NormaliseFirmwareVersion(const std::string& text) {
    int major = 0, minor = 0, used = 0;
    // Only "MAJOR.MINOR" with nothing after it and both parts from 0 to 99 is rewritten: "12.3"
    // becomes "I00312", minor first. Any other text is kept as given.
    if (std::sscanf(text.c_str(), "%d.%d%n", &major, &minor, &used) == 2 && static_cast<std::size_t>(used) == text.size() &&
        major >= 0 && major < 100 && minor >= 0 && minor < 100) {
        // Readers compare the 5th-6th characters before the 3rd-4th.
        char buf[8];
        std::snprintf(buf, sizeof buf, "I0%02d%02d", minor, major);
        return buf;
    }
    return text;
}

void StateFileReader::Feed(std::string_view text) {
    // Lines are joined across Feed calls. A line that grows past kMaxLine is dropped whole,
    // including the parts that come in later calls, until its newline.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view part = text.substr(0, end);
        if (!tooLong_) {
            if (line_.size() + part.size() > kMaxLine) {
                tooLong_ = true;
                line_.clear();
            } else {
                line_.append(part);
            }
        }
        if (end == std::string_view::npos) return;
        EndLine();
        text.remove_prefix(end + 1);
    }
}

SavedSlots StateFileReader::Finish() {
    // Text after the last newline still counts as a final line.
    EndLine();
    return slots_;
}

void StateFileReader::EndLine() {
    if (!tooLong_) ReadLine(line_);
    line_.clear();
    tooLong_ = false;
}

// "slot NUMBER HEX-RECORD", words apart by one space; a CR before the line end is allowed.
void StateFileReader::ReadLine(std::string_view line) {
    // Lines that do not match are ignored: a slot number outside 1 to the slot count, or hex that
    // does not decode to exactly kSlotRecordSize bytes. A later line for the same slot replaces an
    // earlier one.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    constexpr std::string_view kWord = "slot ";
    if (line.substr(0, kWord.size()) != kWord) return;
    line.remove_prefix(kWord.size());
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return;
    int number = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + space, number);
    if (error != std::errc() || end != line.data() + space || number < 1 || number > static_cast<int>(slots_.size())) return;
    Bytes bytes;
    if (!FromHex(line.substr(space + 1), bytes) || bytes.size() != kSlotRecordSize) return;
    SlotRecord record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    slots_[static_cast<std::size_t>(number - 1)] = record;
}

std::string StateFileText(const SavedSlots& slots) {
    std::string text;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i]) text += "slot " + std::to_string(i + 1) + ' ' + ToHex(*slots[i], true) + '\n';
    return text;
}

namespace {

bool WriteAll(int fd, std::string_view text) {
    // write may take part of the text, so it is called again with the rest. A return of 0 counts
    // as a failure.
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view text, std::string& why) {
    // Written whole beside it, on the disk and closed before it takes the file's name, so
    // that a failure or a stop half-way leaves the old file as it was.
    const std::string temporary = path + ".new";
    // The ".new" name sits in the same folder, so rename replaces the file within one filesystem.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    // errno is saved before close, which could overwrite it.
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The rename happens only when the write, fsync and close all succeeded.
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        why = "cannot rename " + temporary + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    if (!ok) {
        why = "cannot write " + temporary + ": " + std::strerror(error);
        std::remove(temporary.c_str());
        return false;
    }
    // The new name is on the disk too once the folder is.
    const std::size_t slash = path.rfind('/');
    // "state.txt" gives ".", "/state" gives "/", and "/var/x/s" gives "/var/x". A failure to open
    // or sync the folder is ignored, and the call still returns true.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

Lx9Device::Lx9Device(DeviceOptions options, EventLog* log)
    : options_(std::move(options)), log_(log), firmware_(NormaliseFirmwareVersion(options_.firmware)) {
    SetSpeed(options_.speed);
    // Any ink set other than 4 becomes 8.
    if (options_.inkSet != 4) options_.inkSet = 8;
    inks_ = DefaultInks(options_.inkSet);
    for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].record = DefaultSlotRecord(static_cast<int>(i));
    // Loaded after the defaults, so a saved slot replaces its default record and is marked
    // registered.
    LoadSlots();
}

void Lx9Device::Log(std::string_view event, const JsonObject& fields) const {
    // While a job's items are muted, events are only counted, for the items-counted summary in
    // EndJob.
    if (muted_) {
        ++mutedEvents_;
        return;
    }
    if (log_ != nullptr) log_->Write(event, fields);
}

std::int64_t Lx9Device::PrinterMs(double printerSeconds) const {
    // 40 printer seconds at speed 2 give 20000 ms; anything that reaches kMaxBusyMs is capped
    // there.
    const double ms = printerSeconds * 1000.0 / options_.speed;
    return ms >= static_cast<double>(kMaxBusyMs) ? kMaxBusyMs : static_cast<std::int64_t>(ms);
}

void Lx9Device::SetSpeed(double speed) {
    // An out-of-range speed becomes 1.0, so PrinterMs always divides by a speed inside the range.
    options_.speed = speed >= kMinSpeed && speed <= kMaxSpeed ? speed : 1.0;
}

std::uint8_t Lx9Device::StateByte(std::int64_t now) const {
    // Order of precedence: a restart hides the faults, an Error fault hides NeverReady, and
    // NeverReady hides any busy period.
    if (restartUntil_ > now) return kStateInitialising;
    if (HasFault(Fault::Error)) return kStateError;
    if (HasFault(Fault::NeverReady)) return kStatePrinting;
    if (busyUntil_ > now) return busyState_;
    return kStateReady;
}

void Lx9Device::Advance(std::int64_t now) {
    const std::uint8_t state = StateByte(now);
    // Only changes are logged. Because every request calls this first, the end of a busy period is
    // logged when the next request sees it.
    if (state == lastReportedState_) return;
    Log("state", JsonObject().Add("from", StateName(lastReportedState_)).Add("to", StateName(state)).Add("state_byte", int{state}));
    lastReportedState_ = state;
}

StatusSnapshot Lx9Device::Snapshot(std::int64_t now) const {
    StatusSnapshot s;
    s.state = StateByte(now);
    // An error code is reported only in the error state.
    s.errorCode = s.state == kStateError ? 0x0410 : 0;
    s.maintenance = maintenance_;
    s.inks = inks_;
    // LowInk caps the second ink's level at 12 in the reply only; inks_ itself is left as it is.
    if (HasFault(Fault::LowInk) && s.inks.size() > 1) s.inks[1].level = std::min(s.inks[1].level, 12);
    s.noLevels = HasFault(Fault::NoLevels);
    return s;
}

std::optional<std::string> Lx9Device::DeviceId() const {
    if (HasFault(Fault::Silent)) return std::nullopt;
    std::string mdl = options_.model;
    // A leading six-character maker prefix is removed for MDL, while DES keeps the full model
    // text.
    if (mdl.rfind("ZELKA ", 0) == 0 && mdl.size() > 6) mdl = mdl.substr(6);
    return "MFG:ZELKA;CMD:LXR,REMOTE1;MDL:" + mdl + ";CLS:PRINTER;DES:" + options_.model + ";";
}

std::optional<Bytes> Lx9Device::StatusReply(std::int64_t now) {
    Advance(now);
    if (HasFault(Fault::Silent)) {
        Log("status", JsonObject().Add("answered", false).Add("why", "silent"));
        return std::nullopt;
    }
    // While it restarts the printer answers nothing, as when it is switched off.
    if (StateByte(now) == kStateInitialising) {
        Log("status", JsonObject().Add("answered", false).Add("why", "restarting"));
        return std::nullopt;
    }
    if (HasFault(Fault::Garbage)) {
        Log("status", JsonObject().Add("answered", true).Add("garbage", true));
        return Garbage();
    }
    const StatusSnapshot snapshot = Snapshot(now);
    JsonObject event =
        JsonObject().Add("answered", true).Add("state", StateName(snapshot.state)).Add("state_byte", int{snapshot.state});
    // statusCutAfter_ counts normal replies still to send before a cut one. The post-decrement
    // means 2 gives two normal replies and cuts the third. After a cut it is set to 0, so further
    // cuts follow at once while statusCut_ lasts. Silent, restart and garbage replies return
    // earlier and use up no count.
    if (statusCut_ > 0 && statusCutAfter_-- <= 0) {
        --statusCut_;
        statusCutAfter_ = 0;
        Log("status", event.Add("line_end", false));
        return BuildStatusReply(snapshot, StatusForm::TextOnly);
    }
    if (snapshot.noLevels) event.Add("levels", false);
    Log("status", event);
    return BuildStatusReply(snapshot);
}

std::optional<Bytes> Lx9Device::Query(ByteView command, std::int64_t now, std::string_view channel) {
    Advance(now);
    std::string name;
    Bytes params;
    // The bytes must hold exactly one command; anything else is logged and gets no reply.
    if (!ParseSingleCommand(command, name, params)) {
        Log("malformed", JsonObject().Add("source", channel).Add("reason", "not one command").AddHex("hex", command));
        return std::nullopt;
    }
    Log("command", JsonObject().Add("source", channel).Add("name", name).AddHex("params", params));
    if (HasFault(Fault::Silent)) {
        Log("reply", JsonObject().Add("channel", channel).Add("answered", false).Add("why", "silent"));
        return std::nullopt;
    }
    if (StateByte(now) == kStateInitialising) {
        Log("reply", JsonObject().Add("channel", channel).Add("answered", false).Add("why", "restarting"));
        return std::nullopt;
    }
    if (HasFault(Fault::Garbage)) {
        Log("reply", JsonObject().Add("channel", channel).Add("answered", true).Add("garbage", true));
        return Garbage();
    }
    // The settings query of the silent slot (EX, selector 1B, 80 + slot) goes unanswered.
    if (silentSlot_ > 0 && name == "EX" && params.size() == 7 && params[0] == 0x01 && params[4] == 0x1B &&
        params[5] == 0x80 + silentSlot_ - 1) {
        // With silentSlot_ 1 the query selector is 0x80, and with 10 it is 0x89.
        Log("reply", JsonObject().Add("channel", channel).Add("answered", false).Add("why", "silent-slot").Add("slot", silentSlot_));
        return std::nullopt;
    }
    std::string text;
    // A first parameter byte of 0x01 marks a query answered with data. Anything else is applied as
    // a command and acknowledged as "NAME:00;".
    if (!params.empty() && params[0] == 0x01) {
        text = AnswerQuery(name, params);
    } else {
        ApplyCommand(name, params, now, channel);
        text = name + ":00;";
    }
    Log("reply", JsonObject().Add("channel", channel).Add("answered", true).Add("text", text));
    return ToBytes(kMarker + text);
}

std::string Lx9Device::AnswerQuery(const std::string& name, const Bytes& params) {
    if (name == "VI") return "VI:00" + firmware_ + ";";
    // SN needs at least two parameter bytes; otherwise it falls through to "SN:NA;".
    if (name == "SN" && params.size() >= 2)
        return snMode_ == kSnModeNone ? std::string("SN:NA;") : "SN:01" + std::to_string(snMode_) + ";";
    if (name == "EX") return AnswerEx(params);
    // params[1] indexes jobs_, newest first. An index past the history returns an all-zero record.
    if (name == "JI" && params.size() >= 2) {
        const std::size_t n = params[1];
        const JobRecord record = n < jobs_.size() ? BuildJobRecord(jobs_[n]) : JobRecord{};
        return "JI:" + ToHex(record, true) + ";";
    }
    return name + ":NA;";
}

std::string Lx9Device::AnswerEx(const Bytes& params) {
    if (params.size() != 7) return "EX:NA;";
    const std::uint8_t code = params[4];
    const std::uint8_t n = params[5];
    if (code == 0x1D) {
        // Names of three slots from n (1-based): flag, spare byte, 32-byte name field.
        std::string text = "EX:0000001D";
        // Up to three slots from n, stopping after slot 10: n = 9 gives slots 9 and 10, and n = 0
        // gives none. A registered slot sends bytes 66 onward of its record; an unregistered one
        // sends 34 zero bytes in all.
        for (int slot = n; slot >= 1 && slot <= 10 && slot < n + 3; ++slot) {
            const SlotState& s = slots_[static_cast<std::size_t>(slot - 1)];
            Bytes entry{static_cast<std::uint8_t>(s.registered ? 1 : 0), 0};
            if (s.registered) entry.insert(entry.end(), s.record.begin() + 66, s.record.end());
            else entry.resize(34, 0);
            text += ToHex(entry, true);
        }
        return text + ";";
    }
    if (code == 0x1B) {
        // Selectors 0x80 to 0x89 return the records of slots 1 to 10; any other value goes to
        // MediaQueryRecord.
        const SlotRecord record = (n >= 0x80 && n <= 0x89) ? slots_[n - 0x80u].record : MediaQueryRecord(n);
        return "EX:0000001B" + ToHex(record, true) + ";";
    }
    return "EX:NA;";
}

// What the printer keeps while it reads one raw job.
struct Lx9Device::JobState {
    // One counter for each item kind, sized on Malformed as the highest kind value.
    static constexpr std::size_t kKinds = static_cast<std::size_t>(StreamItem::Kind::Malformed) + 1;
    explicit JobState(Lx9Device& device, std::int64_t at)
        : now(at),
          parser([&device](const StreamItem& item) { device.OnJobItem(item); },
                 [&device](ByteView piece) { device.OnDocumentBytes(piece); }) {}

    std::int64_t now;
    std::array<std::size_t, kKinds> perKind{};
    std::size_t seen = 0;
    // rawData is the sum of the lengths of Unknown items.
    std::size_t rawData = 0;  // print data the printer does not read as anything else
    // The PostScript document: its start, its page marks, the end of the last piece.
    bool documentStarted = false;
    std::string documentHead;
    std::size_t pageMarks = 0;
    // markTail holds at most the last six characters of the pieces so far, to find a page mark
    // split between pieces.
    std::string markTail;
    StreamParser parser;
};

Lx9Device::~Lx9Device() = default;

void Lx9Device::ApplyStream(ByteView bytes, std::int64_t now) {
    // A whole job in one call, through the same steps as a job that arrives in pieces.
    BeginJob(now);
    FeedJob(bytes);
    EndJob();
}

void Lx9Device::BeginJob(std::int64_t now) {
    Advance(now);
    // mutedEvents_ starts again at zero for each job; a BeginJob before EndJob drops the
    // unfinished job.
    mutedEvents_ = 0;
    job_ = std::make_unique<JobState>(*this, now);
}

void Lx9Device::FeedJob(ByteView piece) {
    if (job_) job_->parser.Feed(piece);
}

void Lx9Device::EndJob() {
    if (!job_) return;
    JobState& job = *job_;
    const std::int64_t now = job.now;
    // Finish can still deliver items, so job_ must stay set until after it. muted_ is cleared only
    // afterwards, so the summary and print events are logged.
    const std::size_t items = job.parser.Finish();
    muted_ = false;
    // Items are applied as the parser finds them, none is kept; past the first
    // kLoggedItemsPerJob, their events are only counted (per kind, in one summary line).
    if (items > kLoggedItemsPerJob) {
        // Built by hand, listing only the kinds that occurred, for example
        // {"command":120,"filler":3}.
        std::string kinds = "{";
        for (std::size_t k = 0; k < JobState::kKinds; ++k) {
            if (job.perKind[k] == 0) continue;
            if (kinds.size() > 1) kinds += ",";
            kinds += JsonQuote(KindName(static_cast<StreamItem::Kind>(k))) + ":" + std::to_string(job.perKind[k]);
        }
        kinds += "}";
        Log("items-counted", JsonObject()
                                 .Add("items", items)
                                 .Add("logged_items", kLoggedItemsPerJob)
                                 .Add("events_not_logged", mutedEvents_)
                                 .AddRaw("kinds", kinds));
    }
    if (job.rawData > 0) {
        // AddRawDocumentJob puts the new job at the front of jobs_, which KeepBusy and the log
        // then read.
        AddRawDocumentJob(job.rawData);
        KeepBusy(jobs_.front().seconds, kStatePrinting, now);
        Log("print", JsonObject().Add("what", "raw-document").Add("bytes", job.rawData).Add("job", jobs_.front().number));
    }
    job_.reset();
    // Advance after the reset logs a state change that the job caused.
    Advance(now);
}

void Lx9Device::OnJobItem(const StreamItem& item) {
    JobState& job = *job_;
    ++job.perKind[static_cast<std::size_t>(item.kind)];
    if (item.kind == StreamItem::Kind::Unknown) job.rawData += item.length;
    // A PostScript document (at most one, the last item) is always logged.
    muted_ = ++job.seen > kLoggedItemsPerJob && item.kind != StreamItem::Kind::PostScript;
    // muted_ is set for each item before it is applied, so events after the first
    // kLoggedItemsPerJob items are counted instead of written.
    ApplyItem(item, job.now);
}

void Lx9Device::OnDocumentBytes(ByteView piece) {
    JobState& job = *job_;
    // Document bytes may come before the PostScript item or without one; whichever comes first
    // calls Begin, once.
    if (!job.documentStarted) {
        job.documentStarted = true;
        if (documents != nullptr) documents->Begin();
    }
    const std::string_view text = AsText(piece);
    // Only the first kDocumentHeadBytes are kept, for HeaderValue and PageSizeMm.
    if (job.documentHead.size() < kDocumentHeadBytes)
        job.documentHead.append(text.substr(0, kDocumentHeadBytes - job.documentHead.size()));
    // Page marks, also those cut between two pieces.
    if (job.pageMarks < static_cast<std::size_t>(kMostPages)) {
        // The seam is the old tail plus the first six characters of this piece. Only matches that
        // start inside the tail are counted, so a mark lying wholly in this piece is not counted
        // twice. Tail "%%Pa" and a piece starting "ge: 1" match at 0, which is less than 4.
        const std::string seam = job.markTail + std::string(text.substr(0, kPageMark.size() - 1));
        for (std::size_t at = seam.find(kPageMark); at != std::string::npos && at < job.markTail.size(); at = seam.find(kPageMark, at + 1))
            ++job.pageMarks;
        // The search steps past each mark, so marks do not overlap.
        for (std::size_t at = text.find(kPageMark); at != std::string_view::npos; at = text.find(kPageMark, at + kPageMark.size()))
            ++job.pageMarks;
        // The new tail is taken from the old tail plus the end of this piece, so pieces shorter
        // than six characters still carry enough context.
        job.markTail = (job.markTail + std::string(text.substr(text.size() - std::min(text.size(), kPageMark.size() - 1))));
        job.markTail = job.markTail.substr(job.markTail.size() - std::min(job.markTail.size(), kPageMark.size() - 1));
    }
    if (documents != nullptr) documents->Write(piece);
}

void Lx9Device::ApplyItem(const StreamItem& item, std::int64_t now) {
    using Kind = StreamItem::Kind;
    JsonObject where;
    where.Add("offset", item.offset).Add("bytes", item.length);
    switch (item.kind) {
        case Kind::Command:
            Log("command", JsonObject().Add("source", "raw").Add("name", item.name).AddHex("params", item.params));
            ApplyCommand(item.name, item.params, now, "raw");
            return;
        case Kind::EscBar: {
            const int value = item.params.empty() ? -1 : item.params[0];
            // ESC bar is only logged; "accepted" mirrors the guard, and no printer state changes.
            Log("esc-bar", JsonObject(where).Add("guard_ok", item.guardOk).Add("value", value).Add("accepted", item.guardOk));
            return;
        }
        case Kind::Firmware: {
            const FirmwareImage& fw = item.firmware;
            // Accepted only with the guard passed and an Ok verdict. The busy period is cancelled
            // and a restart starts, and during it StateByte reports initialising and requests get
            // no answer.
            const bool accepted = item.guardOk && fw.verdict == FirmwareImage::Verdict::Ok;
            Log("firmware", JsonObject(where)
                                .Add("guard_ok", item.guardOk)
                                .Add("verdict", VerdictName(fw.verdict))
                                .Add("version", fw.version)
                                .Add("file_bytes", fw.fileSize)
                                .Add("accepted", accepted));
            if (accepted) {
                firmware_ = fw.version;
                busyUntil_ = 0;
                restartUntil_ = now + PrinterMs(restartSeconds_);
                Log("restart", JsonObject().Add("firmware", firmware_).Add("until", restartUntil_));
            } else {
                // The installed firmware stays; the printer goes on as before.
                Log("refused", JsonObject()
                                   .Add("command", "firmware")
                                   .Add("why", item.guardOk ? VerdictName(fw.verdict) : "guard")
                                   .Add("firmware", firmware_));
            }
            return;
        }
        case Kind::PostScript: {
            JobState& job = *job_;
            // A PostScript item with no document bytes still calls Begin, so each End has a Begin
            // before it.
            if (!job.documentStarted) {
                job.documentStarted = true;
                if (documents != nullptr) documents->Begin();
            }
            const std::string_view head = job.documentHead;
            std::string title = HeaderValue(head, "%%Title:");
            const std::string pages = HeaderValue(head, "%%Pages:");
            // The job is costed from the kept head and the page marks counted so far.
            AddPostScriptJob(head, job.pageMarks);
            KeepBusy(jobs_.front().seconds, kStatePrinting, now);
            const int number = jobs_.front().number;
            Log("postscript", JsonObject(where).Add("title", title).Add("pages", pages).Add("job", number)
                                  .Add("width_mm", jobs_.front().widthMm).Add("length_mm", jobs_.front().lengthMm));
            if (documents != nullptr) documents->End(number);
            return;
        }
        case Kind::Malformed:
            Log("malformed", JsonObject(where).Add("source", "raw").Add("reason", item.note));
            return;
        case Kind::Unknown:
            Log("unknown", where);
            return;
        case Kind::Filler:
            Log("filler", where);
            return;
        case Kind::Reset:
        case Kind::EnterRemote:
        case Kind::ExitRemote:
        case Kind::EndOfJob:
            Log(KindName(item.kind), where);
            return;
    }
}

void Lx9Device::ApplyCommand(const std::string& name, const Bytes& params, std::int64_t now, std::string_view source) {
    // A missing parameter byte reads as -1, so it never matches a selector value.
    auto param = [&params](std::size_t i) -> int { return i < params.size() ? params[i] : -1; };
    if (name == "NC") {
        const bool automatic = param(1) == 1;
        // Automatic checks take 120 seconds in the job record and others 40, both on a 297 mm
        // length.
        AddJob(automatic ? "Auto Nozzle Check" : "Nozzle Check", automatic ? 120 : 40, 297);
        KeepBusy(automatic ? kAutoNozzleSeconds : kNozzlePrintSeconds, kStatePrinting, now);
        Log("print", JsonObject().Add("what", automatic ? "auto-nozzle-check" : "nozzle-check").Add("job", jobs_.front().number));
    } else if (name == "CH") {
        // Ink is checked first, so when both are short the reason given is "ink".
        const bool inkShort = std::any_of(inks_.begin(), inks_.end(), [](const InkEntry& e) { return e.level < kCleaningInkCost; });
        if (inkShort || maintenance_ < kCleaningMaintenanceCost) {
            Log("refused", JsonObject().Add("command", name).Add("why", inkShort ? "ink" : "maintenance"));
            return;
        }
        std::string levels;
        for (InkEntry& e : inks_) {
            e.level -= kCleaningInkCost;
            levels += (levels.empty() ? "" : ",") + std::to_string(e.level);
        }
        maintenance_ -= kCleaningMaintenanceCost;
        KeepBusy(kCleaningSeconds, kStateCleaning, now);
        JobFacts cleaning;
        cleaning.user = kServiceUser;
        cleaning.document = "Head Cleaning";
        // 2000 microlitres per colour: 8 inks make 16000.
        cleaning.inkMicrolitres = kCleaningInkPerColourMicrolitres * static_cast<int>(inks_.size());
        cleaning.seconds = static_cast<int>(kCleaningSeconds);
        AddJob(cleaning);
        Log("cleaning", JsonObject().AddRaw("ink", "[" + levels + "]").Add("maintenance", maintenance_).Add("job", jobs_.front().number));
    } else if (name == "PH") {
        thickness_ = param(1);
        Log("setting", JsonObject().Add("thickness", thickness_));
    } else if (name == "SN") {
        // As a command, SN sets the platen gap from the second parameter byte; as a query it is
        // answered in AnswerQuery.
        platenGap_ = param(2);
        Log("setting", JsonObject().Add("platen_gap", platenGap_));
    } else if (name == "DT") {
        const bool uni = param(1) == 0x10;
        const int pattern = param(2);
        // 0x10 in the second byte means uni-directional, whose pattern numbers are offset by 0x10;
        // bi-directional ones are offset by 0x80. Pattern 0 means all patterns: bi 0x83 is pattern
        // 3 at 200 s, and bi 0x80 is all at 650 s.
        const int plain = uni ? (pattern >= 0x10 ? pattern - 0x10 : pattern) : (pattern >= 0x80 ? pattern - 0x80 : pattern);
        const double seconds = uni ? (plain == 0 ? kUniAllSeconds : kUniPatternSeconds) : (plain == 0 ? kBiAllSeconds : kBiPatternSeconds);
        AddJob(uni ? "Uni-d Alignment" : "Bi-d Alignment", static_cast<int>(seconds), 420);
        KeepBusy(seconds, kStatePrinting, now);
        Log("print", JsonObject().Add("what", uni ? "uni-alignment" : "bi-alignment").Add("pattern", plain).Add("job", jobs_.front().number));
    } else if (name == "DA") {
        Log("setting", JsonObject().Add("alignment_direction", param(1)).Add("alignment_head", param(2)).Add("alignment_value", param(3)));
        KeepAlignmentValue(param(1), param(2), param(3));
    } else if (name == "SV") {
        // Copies the whole current grid as the saved one.
        savedAlignment_ = alignment_;
        Log("setting", JsonObject().Add("command", name).Add("alignment_saved", true));
    } else if (name == "SS") {
        const int selector = param(1);
        const char* what = selector == 1 ? "status-sheet" : selector == 2 ? "job-info" : selector == 4 ? "custom-settings" : "sheet";
        AddJob(selector == 1 ? "Status Sheet" : selector == 2 ? "Job Information" : "Custom Settings", 30, 297);
        KeepBusy(kSheetSeconds, kStatePrinting, now);
        Log("print", JsonObject().Add("what", what).Add("selector", selector).Add("job", jobs_.front().number));
    } else if (name == "EX" && params.size() == 103 && params[4] == 0x1B) {
        // A 103-byte EX with selector 0x1B carries a record in the bytes from offset 5.
        Register(params);
        KeepBusy(kSlotSeconds, kStatePrinting, now);
    } else if (name == "EX" && params.size() == 7 && params[4] == 0x1C) {
        // 0 is accepted as a setting number with no check; 1 to 10 must be registered.
        const int n = params[5];
        if (n > 10 || (n > 0 && !slots_[static_cast<std::size_t>(n - 1)].registered)) {
            Log("refused", JsonObject().Add("command", "EX call").Add("setting", n));
            return;
        }
        currentSetting_ = n;
        KeepBusy(kSlotSeconds, kStatePrinting, now);
        Log("setting-called", JsonObject().Add("setting", n));
    } else if (name == "LD" || name == "VI") {
        Log("setting", JsonObject().Add("command", name));
    } else {
        Log("unknown-command", JsonObject().Add("source", source).Add("name", name).AddHex("params", params));
    }
}

void Lx9Device::Register(const Bytes& params) {
    SlotRecord record{};
    std::copy(params.begin() + 5, params.end(), record.begin());
    // The record's first byte is the 1-based slot number, from 1 to 10.
    const int slot = record[0] - 1;
    if (slot < 0 || slot > 9) {
        Log("refused", JsonObject().Add("command", "EX register").Add("slot_byte", int{record[0]}));
        return;
    }
    slots_[static_cast<std::size_t>(slot)] = {true, record};
    // Written after every registration, so the state file follows each change.
    SaveSlots();
    Log("slot-registered", JsonObject().Add("slot", slot + 1).Add("name", SlotRecordName(record)).AddHex("record", record));
}

void Lx9Device::LoadSlots() {
    if (options_.stateFile.empty()) return;
    std::ifstream in(options_.stateFile, std::ios::binary);
    StateFileReader reader;
    // The read loop also passes the final short block. A missing file reads nothing and leaves the
    // default slots.
    char block[4096];
    while (in.read(block, sizeof block) || in.gcount() > 0) reader.Feed(std::string_view(block, static_cast<std::size_t>(in.gcount())));
    const SavedSlots saved = reader.Finish();
    for (std::size_t i = 0; i < saved.size(); ++i)
        if (saved[i]) slots_[i] = {true, *saved[i]};
}

void Lx9Device::SaveSlots() const {
    if (options_.stateFile.empty()) return;
    SavedSlots saved;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].registered) saved[i] = slots_[i].record;
    std::string why;
    // A failed save is only logged; the slot stays registered in memory.
    if (!ReplaceFile(options_.stateFile, StateFileText(saved), why))
        Log("state-file", JsonObject().Add("written", false).Add("path", options_.stateFile).Add("why", why));
}

void Lx9Device::KeepBusy(double printerSeconds, std::uint8_t state, std::int64_t now) {
    // Busy periods add up, to at most kMaxBusyMs ahead of now.
    const std::int64_t start = std::max(busyUntil_, now);
    // Busy time adds to what is left: busy until now+10000 plus 5000 ms gives now+15000. A total
    // that would reach kMaxBusyMs ahead stops at now+kMaxBusyMs.
    busyUntil_ = start - now >= kMaxBusyMs - PrinterMs(printerSeconds) ? now + kMaxBusyMs : start + PrinterMs(printerSeconds);
    busyState_ = state;
    Log("busy", JsonObject().Add("state", StateName(state)).Add("until", busyUntil_));
}

void Lx9Device::KeepAlignmentValue(int direction, int head, int value) {
    // The head byte's high nibble is the row (0 to 3) and its low nibble the column (0 to 7): 0x25
    // is row 2, column 5. Direction 0x00 is bi and 0x10 uni; a missing byte (-1) is refused.
    const int row = head >> 4, column = head & 0x0F;
    if ((direction != 0x00 && direction != 0x10) || head < 0 || row > 3 || column > 7 || value < 0) {
        Log("refused", JsonObject().Add("command", "DA").Add("direction", direction).Add("head", head));
        return;
    }
    alignment_[direction == 0x10 ? 1 : 0][static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = value;
}

void Lx9Device::BusyFor(std::int64_t realMs, std::int64_t now) {
    // Takes real milliseconds, not printer seconds, and replaces the deadline instead of adding to
    // it.
    busyUntil_ = now + std::clamp<std::int64_t>(realMs, 0, kMaxBusyMs);
    busyState_ = kStatePrinting;
    Log("busy", JsonObject().Add("state", "printing").Add("until", busyUntil_));
    Advance(now);
}

void Lx9Device::AddJob(const std::string& document, int seconds, int lengthMm) {
    JobFacts facts;
    facts.user = kServiceUser;
    facts.document = document;
    facts.widthMm = kRollWidthMm;
    facts.lengthMm = lengthMm;
    facts.inkMicrolitres = InkMicrolitres(kRollWidthMm, lengthMm, kPatternInkPerSquareMetreMl);
    facts.seconds = seconds;
    AddJob(facts);
}

void Lx9Device::AddJob(JobFacts facts) {
    // clockFacts, when set, supplies the date and time in place of the local clock.
    const JobFacts when = clockFacts ? clockFacts() : LocalTimeFacts();
    facts.year = when.year;
    facts.month = when.month;
    facts.day = when.day;
    facts.hour = when.hour;
    facts.minute = when.minute;
    facts.number = nextJobNumber_;
    // Job numbers run from 1 to 255 and then start again at 1.
    nextJobNumber_ = nextJobNumber_ >= 255 ? 1 : nextJobNumber_ + 1;
    // The user is cut to 16 characters and the document to 32.
    facts.user = facts.user.substr(0, 16);
    facts.document = facts.document.substr(0, 32);
    // Newest first; beyond kJobHistory the oldest are dropped.
    jobs_.push_front(facts);
    while (jobs_.size() > kJobHistory) jobs_.pop_back();
}

void Lx9Device::AddPostScriptJob(std::string_view head, std::size_t pageMarks) {
    JobFacts facts;
    const std::string title = HeaderValue(head, "%%Title:");
    facts.document = title.empty() ? "PostScript document" : title;
    facts.user = HeaderValue(head, "%%For:");
    int pageHeightMm = 0;
    PageSizeMm(head, facts.widthMm, pageHeightMm);
    const int pages = PageCount(head, pageMarks);
    // For example, A4 with 5 pages gives 1485 mm, 1247 microlitres at 4 ml per square metre, and
    // 300 seconds. The length is capped at 0xFFFF, but ink is costed on the uncapped length.
    facts.lengthMm = std::min(pageHeightMm * pages, 0xFFFF);
    facts.inkMicrolitres = InkMicrolitres(facts.widthMm, static_cast<double>(pageHeightMm) * pages, kDocumentInkPerSquareMetreMl);
    facts.seconds = static_cast<int>(kPostScriptSeconds) * pages;
    AddJob(facts);
}

void Lx9Device::AddRawDocumentJob(std::size_t bytes) {
    JobFacts facts;
    facts.document = "Raw document " + std::to_string(bytes) + " bytes";
    const std::size_t microlitres = bytes / kRawBytesPerMicrolitre;
    facts.inkMicrolitres = microlitres > 0xFFFF ? 0xFFFF : static_cast<int>(microlitres);
    // At least one second, even for a small job.
    const std::size_t seconds = 1 + bytes / kRawBytesPerSecond;
    facts.seconds = seconds > 0xFFFF ? 0xFFFF : static_cast<int>(seconds);
    AddJob(facts);
}

Bytes Lx9Device::Garbage() {
    // 8 to 64 random bytes from random_.
    std::uniform_int_distribution<int> length(8, 64), byte(0, 255);
    Bytes out(static_cast<std::size_t>(length(random_)));
    for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(byte(random_));
    return out;
}

void Lx9Device::SetFault(Fault fault, bool on, std::int64_t now) {
    faults_[static_cast<std::size_t>(fault)] = on;
    Log("fault", JsonObject().Add("name", FaultName(fault)).Add("on", on));
    // An error ends whatever the printer was doing: once it is cleared the printer is
    // ready, not still busy with the broken job.
    if (fault == Fault::Error && on && busyUntil_ > now) {
        // Setting Error while busy ends the busy period now.
        busyUntil_ = now;
        Log("job-ended", JsonObject().Add("why", "error"));
    }
}

void Lx9Device::SetFirmware(const std::string& version) {
    firmware_ = NormaliseFirmwareVersion(version);
    Log("firmware-set", JsonObject().Add("firmware", firmware_));
}

void Lx9Device::SetRestartSeconds(double seconds) {
    // Bounded so that a restart never lasts longer than kMaxBusyMs.
    restartSeconds_ = std::clamp(seconds, 0.0, static_cast<double>(kMaxBusyMs) / 1000.0);
    Log("restart-seconds", JsonObject().Add("seconds", restartSeconds_));
}

void Lx9Device::SetModel(const std::string& model) {
    options_.model = model;
    Log("model", JsonObject().Add("model", model));
}

void Lx9Device::SetInkSet(int inkSet) {
    // The same rule as the constructor; switching the set resets every ink level to its default.
    options_.inkSet = inkSet == 4 ? 4 : 8;
    inks_ = DefaultInks(options_.inkSet);
    Log("ink-set", JsonObject().Add("inks", options_.inkSet));
}

void Lx9Device::SetInkLevel(std::size_t index, int level) {
    if (index >= inks_.size()) return;
    // Levels are kept from 0 to 100.
    inks_[index].level = std::clamp(level, 0, 100);
    Log("ink", JsonObject().Add("index", index).Add("level", inks_[index].level));
}

void Lx9Device::SetMaintenance(int level) {
    maintenance_ = std::clamp(level, 0, 100);
    Log("maintenance", JsonObject().Add("level", maintenance_));
}

std::string Lx9Device::StateJson(std::int64_t now) const {
    const StatusSnapshot snapshot = Snapshot(now);
    std::string inks = "[";
    for (std::size_t i = 0; i < snapshot.inks.size(); ++i) {
        if (i) inks += ",";
        inks += JsonObject().Add("label", snapshot.inks[i].label).Add("code", int{snapshot.inks[i].colourCode})
                    .Add("level", snapshot.inks[i].level).Text();
    }
    inks += "]";
    std::string faults = "{";
    for (std::size_t i = 0; i < faults_.size(); ++i) {
        if (i) faults += ",";
        // Fault flags are indexed by the enum's value and named by FaultName.
        faults += JsonQuote(FaultName(static_cast<Fault>(i))) + ":" + (faults_[i] ? "true" : "false");
    }
    faults += "}";
    std::string slots = "[";
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (i) slots += ",";
        slots += JsonObject().Add("slot", i + 1).Add("registered", slots_[i].registered)
                     .Add("name", slots_[i].registered ? SlotRecordName(slots_[i].record) : std::string()).Text();
    }
    slots += "]";
    std::string jobs = "[";
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
        if (i) jobs += ",";
        jobs += JsonObject().Add("number", jobs_[i].number).Add("document", jobs_[i].document).Text();
    }
    jobs += "]";
    // Bi-directional rows have eight heads (columns 0 to 7), uni-directional seven (1 to 7).
    auto grid = [](const AlignmentGrid& values) {
        // Bi-directional rows print columns 0 to 7 and uni-directional rows columns 1 to 7, so uni
        // column 0 is never shown.
        std::string text = "{";
        for (int direction = 0; direction < 2; ++direction) {
            text += direction == 0 ? "\"bi\":[" : ",\"uni\":[";
            for (std::size_t row = 0; row < 4; ++row) {
                text += row ? ",[" : "[";
                for (std::size_t column = direction == 0 ? 0 : 1; column < 8; ++column)
                    text += (column > (direction == 0 ? 0u : 1u) ? "," : "") + std::to_string(values[static_cast<std::size_t>(direction)][row][column]);
                text += "]";
            }
            text += "]";
        }
        return text + "}";
    };
    // busy_ms_left uses the later of the busy and restart deadlines and never goes below 0;
    // sn_mode is the text "na" or a number.
    return JsonObject()
        .Add("state", StateName(snapshot.state))
        .Add("state_byte", int{snapshot.state})
        .Add("busy_ms_left", std::max<std::int64_t>(0, std::max(busyUntil_, restartUntil_) - now))
        .Add("model", options_.model)
        .Add("firmware", firmware_)
        .Add("speed", options_.speed)
        .Add("ink_set", options_.inkSet)
        .AddRaw("inks", inks)
        .Add("maintenance", maintenance_)
        .Add("thickness", thickness_)
        .Add("platen_gap", platenGap_)
        .AddRaw("sn_mode", snMode_ == kSnModeNone ? std::string("\"na\"") : std::to_string(snMode_))
        .Add("current_setting", currentSetting_)
        .AddRaw("faults", faults)
        .AddRaw("slots", slots)
        .AddRaw("jobs", jobs)
        .AddRaw("alignment", grid(alignment_))
        .AddRaw("saved_alignment", grid(savedAlignment_))
        .Text();
}

}  // namespace lx9
