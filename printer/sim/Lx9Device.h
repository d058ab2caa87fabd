// The virtual Calder LX9: state, consumables, custom-paper slots, job history and
// firmware, driven by raw print jobs and by two-way commands. Time is the caller's
// clock in milliseconds, so tests can move it freely; printer durations are divided
// by the speed factor.
#pragma once

#include "Bytes.h"
#include "EventLog.h"
#include "Records.h"
#include "StreamParser.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace lx9 {

// Limits of the numbers the printer takes at run time (control port, command line).
inline constexpr double kMinSpeed = 0.001;          // speed factor
inline constexpr double kMaxSpeed = 1000000.0;
inline constexpr std::int64_t kMaxBusyMs = 7LL * 24 * 3600 * 1000;  // busy or restarting ahead of now
// How long a restart after a firmware download takes, in printer seconds.
inline constexpr double kDefaultRestartSeconds = 60;
// Of one raw job, the first items are logged one by one; the rest are counted.
inline constexpr std::size_t kLoggedItemsPerJob = 256;

struct DeviceOptions {
    std::string model = "ZELKA Calder LX9";
    double speed = 1.0;
    int inkSet = 8;
    std::string firmware = "I01000";
    std::string stateFile;  // registered slots kept here across restarts; empty: none
};

// RawReset: raw connections are reset as their first bytes arrive, so no document is
// taken (the spooler's port command sees the connection cut).
// NoLevels: the status block carries no ink (15) and no maintenance tank (13) record.
enum class Fault { NeverReady, Error, LowInk, Silent, Garbage, RawReset, NoLevels };
bool ParseFault(std::string_view name, Fault& fault);
const char* FaultName(Fault fault);

// "1.00" style versions become the six-character form the firmware files carry.
std::string NormaliseFirmwareVersion(const std::string& text);

// The state file keeps the registered custom-paper slots: one line per slot,
// "slot NUMBER HEX-RECORD" (NUMBER 1 to 10, the 98-byte record in 196 hex digits). Any
// other line is skipped, so a damaged file costs its bad lines only.
using SavedSlots = std::array<std::optional<SlotRecord>, 10>;

// Reads a state file in pieces of any size; a later line for a slot wins.
class StateFileReader {
public:
    void Feed(std::string_view text);
    SavedSlots Finish();

private:
    static constexpr std::size_t kMaxLine = 1024;  // longer lines are skipped unread
    void EndLine();
    void ReadLine(std::string_view line);

    SavedSlots slots_{};
    std::string line_;
    bool tooLong_ = false;
};

std::string StateFileText(const SavedSlots& slots);

// Replaces the file by one holding text: written beside it (PATH.new), flushed to the
// disk and closed, then renamed over it. False and why when any step failed; the old
// file is then as it was and PATH.new is gone.
bool ReplaceFile(const std::string& path, std::string_view text, std::string& why);

// Where the PostScript documents go (the server keeps and renders them): Begin when one
// starts, its bytes in pieces as they are read, then End with the printer's job number.
class DocumentSink {
public:
    virtual ~DocumentSink() = default;
    virtual void Begin() = 0;
    virtual void Write(ByteView bytes) = 0;
    virtual void End(int jobNumber) = 0;
};

class Lx9Device {
public:
    Lx9Device(DeviceOptions options, EventLog* log);

    Lx9Device(const Lx9Device&) = delete;
    Lx9Device& operator=(const Lx9Device&) = delete;
    ~Lx9Device();

    // A whole raw print job from the raw port (one connection).
    void ApplyStream(ByteView bytes, std::int64_t now);
    // The same in pieces of any size (the server reads a long job back from its spool):
    // items take effect as they are read; the job ends with EndJob.
    void BeginJob(std::int64_t now);
    void FeedJob(ByteView piece);
    void EndJob();
    // One two-way command from a channel. The reply text starts with the marker;
    // nothing when the printer does not answer.
    std::optional<Bytes> Query(ByteView command, std::int64_t now, std::string_view channel);
    // Text line, CR LF, status block; nothing when the printer does not answer.
    std::optional<Bytes> StatusReply(std::int64_t now);
    std::optional<std::string> DeviceId() const;

    // Emits state-change events when busy periods or restarts end.
    void Advance(std::int64_t now);

    // Run-time switches (control port and start-up options).
    // Switching the error on at `now` ends the job the printer was busy with.
    void SetFault(Fault fault, bool on, std::int64_t now = 0);
    bool HasFault(Fault fault) const { return faults_[static_cast<std::size_t>(fault)]; }
    void SetModel(const std::string& model);
    void SetInkSet(int inkSet);
    void SetInkLevel(std::size_t index, int level);
    void SetMaintenance(int level);
    // The number the printer answers an SN query with after "SN:01"; kSnModeNone: the
    // printer reports no setting ("SN:NA;").
    static constexpr int kSnModeNone = -1;
    void SetSnMode(int mode) { snMode_ = mode; }
    // The one slot (1 to 10) whose settings query gets no answer, everything else being
    // answered; 0: none.
    void SetSilentSlot(int slot) { silentSlot_ = slot; }
    int SilentSlot() const { return silentSlot_; }
    // The next `count` status replies after `after` whole ones are the text line alone,
    // without CR LF and block.
    void SetStatusWithoutLineEnd(int count, int after) { statusCut_ = count, statusCutAfter_ = after; }
    void BusyFor(std::int64_t realMs, std::int64_t now);
    // Out of [kMinSpeed, kMaxSpeed] (or not a number): 1.
    void SetSpeed(double speed);
    void SetFirmware(const std::string& version);
    // Printer seconds of the next restarts (0 to a week); a test may make the printer
    // stay away for as long as it needs.
    void SetRestartSeconds(double seconds);

    // Observations.
    StatusSnapshot Snapshot(std::int64_t now) const;
    std::uint8_t StateByte(std::int64_t now) const;
    // Still working on something it was given (a job, a "busy" period, a restart); the
    // faults do not count.
    bool Working(std::int64_t now) const { return busyUntil_ > now || restartUntil_ > now; }
    const std::string& Firmware() const { return firmware_; }
    const std::string& Model() const { return options_.model; }
    int InkSet() const { return options_.inkSet; }
    const std::vector<InkEntry>& Inks() const { return inks_; }
    bool SlotRegistered(std::size_t slot) const { return slots_.at(slot).registered; }
    const SlotRecord& Slot(std::size_t slot) const { return slots_.at(slot).record; }
    const std::deque<JobFacts>& Jobs() const { return jobs_; }
    // Head alignment values by direction (0 bi, 1 uni), pattern row and head column;
    // 0 where none came. Received: the last "DA" values; saved: those kept by "SV".
    using AlignmentGrid = std::array<std::array<std::array<int, 8>, 4>, 2>;
    const AlignmentGrid& ReceivedAlignment() const { return alignment_; }
    const AlignmentGrid& SavedAlignment() const { return savedAlignment_; }
    std::string StateJson(std::int64_t now) const;

    // Takes each PostScript document (rendering lives outside); none when null.
    DocumentSink* documents = nullptr;
    // Local time for new job records; tests may fix it.
    std::function<JobFacts()> clockFacts;

private:
    struct SlotState {
        bool registered = false;
        SlotRecord record{};
    };

    struct JobState;
    void OnJobItem(const StreamItem& item);
    void OnDocumentBytes(ByteView piece);
    void ApplyItem(const StreamItem& item, std::int64_t now);
    void ApplyCommand(const std::string& name, const Bytes& params, std::int64_t now, std::string_view source);
    std::string AnswerQuery(const std::string& name, const Bytes& params);
    std::string AnswerEx(const Bytes& params);
    void Register(const Bytes& params);
    void LoadSlots();
    void SaveSlots() const;
    void KeepBusy(double printerSeconds, std::uint8_t state, std::int64_t now);
    void KeepAlignmentValue(int direction, int head, int value);
    // A remote-mode print (pattern or sheet) across the roll, lengthMm long.
    void AddJob(const std::string& document, int seconds, int lengthMm);
    // Any other record; the number and the time of day are filled in here.
    void AddJob(JobFacts facts);
    void AddPostScriptJob(std::string_view head, std::size_t pageMarks);
    void AddRawDocumentJob(std::size_t bytes);
    Bytes Garbage();
    void Log(std::string_view event, const JsonObject& fields = {}) const;
    std::int64_t PrinterMs(double printerSeconds) const;

    DeviceOptions options_;
    EventLog* log_;
    std::string firmware_;
    std::array<bool, 7> faults_{};
    std::vector<InkEntry> inks_;
    int maintenance_ = 80;
    std::array<SlotState, 10> slots_{};
    std::deque<JobFacts> jobs_;
    int nextJobNumber_ = 42;
    std::int64_t busyUntil_ = 0;
    std::uint8_t busyState_ = kStatePrinting;
    std::int64_t restartUntil_ = 0;
    double restartSeconds_ = kDefaultRestartSeconds;
    std::uint8_t lastReportedState_ = kStateReady;
    int thickness_ = 1;
    int platenGap_ = 0;
    int snMode_ = 0;
    int silentSlot_ = 0;
    int statusCut_ = 0;
    int statusCutAfter_ = 0;
    int currentSetting_ = 0;
    AlignmentGrid alignment_{};
    AlignmentGrid savedAlignment_{};
    std::mt19937 random_{20240517u};
    // While a long raw job is applied: events are counted instead of written.
    bool muted_ = false;
    mutable std::size_t mutedEvents_ = 0;
    std::unique_ptr<JobState> job_;  // while a raw job is read
};

}  // namespace lx9
