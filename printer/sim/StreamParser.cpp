/*
 * Splits a raw job, fed in pieces of any size, into StreamItems through a private Impl behind
 * StreamParser. Feed runs the step loop over each piece where it lies and copies into kept_ only
 * the start of an item that a later piece must complete. Finish sets final_ so that cut sequences
 * become Malformed items, then emits the last item. Each item waits in pending_ until the next one
 * starts, which lets filler and unknown runs merge and lets firmware and document lengths be set
 * afterwards. While a document or firmware data is flowing, bytes skip the step loop, and the free
 * functions wrap one parser fed a whole buffer.
 */
#include "StreamParser.h"

#include "lx9/CommandGuards.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace lx9 {

// Gives a name for logs; a value outside the enumerators gives "?".
const char* KindName(StreamItem::Kind kind) {
    switch (kind) {
        case StreamItem::Kind::Reset: return "reset";
        case StreamItem::Kind::EnterRemote: return "enter-remote";
        case StreamItem::Kind::ExitRemote: return "exit-remote";
        case StreamItem::Kind::Command: return "command";
        case StreamItem::Kind::EndOfJob: return "end-of-job";
        case StreamItem::Kind::EscBar: return "esc-bar";
        case StreamItem::Kind::Firmware: return "firmware";
        case StreamItem::Kind::PostScript: return "postscript";
        case StreamItem::Kind::Filler: return "filler";
        case StreamItem::Kind::Unknown: return "unknown";
        case StreamItem::Kind::Malformed: return "malformed";
    }
    return "?";
}

namespace {

constexpr std::uint8_t kEsc = 0x1B;
// The enter-remote sequence after its optional ESC @, matched both with and without the ESC @ in
// front.
constexpr std::uint8_t kEnterTail[] = {kEsc, '(', 'R', 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'};
// The UEL sequence; at the top level it starts a PostScript document just as %! does.
constexpr std::uint8_t kUel[] = {kEsc, '%', '-', '1', '2', '3', '4', '5', 'X'};

// Only capital A to Z count, so command names in remote mode and in ParseSingleCommand must be two
// of them.
bool IsLetter(std::uint8_t b) { return b >= 'A' && b <= 'Z'; }

bool StartsWith(ByteView bytes, std::size_t at, ByteView prefix) {
    // at must not exceed bytes.size(), because the subtraction is unsigned; the result is false
    // when fewer bytes are left than the prefix has.
    return bytes.size() - at >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// True when what is left of bytes from at is a proper beginning of prefix (a cut-off sequence).
bool IsCutPrefix(ByteView bytes, std::size_t at, ByteView prefix) {
    // With nothing left (at equal to the size) the range is empty and the result is true, so
    // callers check Left() or go through WaitFor when an empty rest must not count.
    const std::size_t left = bytes.size() - at;
    return left < prefix.size() && std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), prefix.begin());
}

}  // namespace

class StreamParser::Impl {
public:
    Impl(ItemHandler onItem, DocumentHandler onDocument) : onItem_(std::move(onItem)), onDocument_(std::move(onDocument)) {}

    void Feed(ByteView piece) {
        // total_ counts every byte, document and firmware bytes included, so Finish can size a
        // document item as total_ minus its offset.
        total_ += piece.size();
        // Once a document has started, the rest of the job belongs to it: pieces go straight to
        // onDocument_ and never reach the step loop.
        if (mode_ == Mode::Document) {
            if (onDocument_) onDocument_(piece);
            return;
        }
        // Firmware data is passed on first; if it completes inside this piece, the rest of the
        // piece is parsed as items, with base_ already moved past the firmware bytes.
        if (mode_ == Mode::FirmwareData) {
            const std::size_t used = TakeFirmwareData(piece);
            base_ += used;
            piece = piece.subspan(used);
            if (mode_ == Mode::FirmwareData) return;
        }
        if (piece.empty()) return;
        // The piece is read where it is; only what an unfinished item still needs is copied.
        if (kept_.empty()) {
            // With nothing kept, the piece is parsed where it is, and then only its unread tail
            // (from pos_) is copied for the next call.
            Run(piece);
            Keep(piece);
        } else {
            // A kept start is read again together with the new piece; what Run consumed is then
            // dropped from the front, leaving only the still unfinished item.
            kept_.insert(kept_.end(), piece.begin(), piece.end());
            Run(kept_);
            kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(pos_));
        }
        // base_ follows the job offset of the next unread byte, so item offsets stay job offsets
        // however the job is cut.
        base_ += pos_;
        pos_ = 0;
    }

    std::size_t Finish() {
        final_ = true;
        // A document runs to the end of the job, so its still pending item gets the length of
        // everything fed from its offset on.
        if (mode_ == Mode::Document) {
            pending_.length = total_ - pending_.offset;
        } else if (mode_ == Mode::FirmwareData) {
            pending_.firmware = firmware_->Finish();
            pending_.length = kFirmwareHeader + pending_.firmware.fileSize;
        } else {
            // kept_ is moved out so that bytes_ views the local copy; with final_ set no step
            // waits, and a cut sequence is reported instead.
            const Bytes rest = std::move(kept_);
            kept_.clear();
            Run(rest);
            // Example: a job that entered remote mode and never sent 1B 00 00 00 gets a
            // zero-length Malformed item at its end offset.
            if (remote_ && !stopped_) MalformedAt(total_, 0, "stream ended inside remote mode");
        }
        // Emits the last pending item; the count returned includes it.
        Emit();
        return count_;
    }

private:
    enum class Mode { Items, Document, FirmwareData };
    // The 1B 7D escape, its 01 05 00 header and the five guard bytes: 2 + 3 + 5 bytes before the
    // firmware file.
    static constexpr std::size_t kFirmwareHeader = 10;

    void Run(ByteView bytes) {
        bytes_ = bytes;
        pos_ = 0;
        starved_ = false;
        // The loop ends at the end of the bytes, after Stop, when a step needs bytes this buffer
        // lacks (starved_), or when the mode leaves Items. A remote step that clears remote_
        // without moving pos_ lets StepTop read the same byte on the next turn.
        while (pos_ < bytes_.size() && !stopped_ && !starved_ && mode_ == Mode::Items) {
            if (remote_) StepRemote(); else StepTop();
        }
        // Marking everything as read keeps Feed from copying document or firmware bytes into
        // kept_.
        if (mode_ != Mode::Items) pos_ = bytes_.size();  // the rest went to the document or the firmware
    }

    // Called only after Run on a piece read in place, where pos_ marks the start of the unfinished
    // item.
    void Keep(ByteView piece) { kept_.assign(piece.begin() + static_cast<std::ptrdiff_t>(pos_), piece.end()); }

    // The newest item stays pending until the next one starts (a run of filler or unknown
    // bytes may still grow, and callers fill in details after Push); only it is kept.
    StreamItem& Push(StreamItem::Kind kind, std::size_t at, std::size_t length) {
        // at is relative to bytes_, while item offsets are job offsets.
        const std::size_t offset = base_ + at;
        // Runs of filler or unknown bytes become one item.
        if ((kind == StreamItem::Kind::Filler || kind == StreamItem::Kind::Unknown) && havePending_ &&
            pending_.kind == kind && pending_.offset + pending_.length == offset) {
            // Example: a pending Filler at 10 with length 1 and a new Filler at 11 give one Filler
            // of length 2.
            pending_.length += length;
            return pending_;
        }
        // Only now is the previous item complete, and it is handed out.
        Emit();
        pending_ = StreamItem{};
        pending_.kind = kind;
        pending_.offset = offset;
        pending_.length = length;
        havePending_ = true;
        return pending_;
    }

    // Clearing havePending_ first makes a second Emit, such as the one in Finish, do nothing.
    void Emit() {
        if (!havePending_) return;
        havePending_ = false;
        ++count_;
        onItem_(pending_);
    }

    // Goes through Push, so the offset is taken relative to bytes_; Malformed items never merge.
    void Malformed(std::size_t at, std::size_t length, const char* why) { Push(StreamItem::Kind::Malformed, at, length).note = why; }
    // Takes a job offset directly, for Finish, where the end of the job is total_ rather than a
    // position in bytes_.
    void MalformedAt(std::size_t offset, std::size_t length, const char* why) {
        Emit();
        pending_ = StreamItem{};
        pending_.kind = StreamItem::Kind::Malformed;
        pending_.offset = offset;
        pending_.length = length;
        pending_.note = why;
        havePending_ = true;
    }

    // Only once the job ended: what is left is a cut sequence.
    void Stop(const char* why) {
        // The Malformed item covers every byte left in bytes_, and stopped_ keeps Run from reading
        // again.
        Malformed(pos_, bytes_.size() - pos_, why);
        pos_ = bytes_.size();
        stopped_ = true;
    }

    std::size_t Left() const { return bytes_.size() - pos_; }

    // True (and the step waits for the next piece) when the bytes at the position are a
    // cut beginning of `whole` and more may come.
    bool WaitFor(std::size_t at, ByteView whole) {
        // Example: a piece that ends in a lone CR waits, since the next piece may complete CR LF
        // FF; in Finish the CR becomes Filler.
        if (final_ || !IsCutPrefix(bytes_, at, whole)) return false;
        starved_ = true;
        return true;
    }
    // True (and the step waits) when fewer than n bytes are there and more may come.
    bool WaitForBytes(std::size_t n) {
        if (final_ || Left() >= n) return false;
        starved_ = true;
        return true;
    }

    void StepTop() {
        static constexpr std::uint8_t kPs[] = {'%', '!'};
        static constexpr std::uint8_t kCtrlDPs[] = {0x04, '%', '!'};
        static constexpr std::uint8_t kEndOfJob[] = {'\r', '\n', 0x0C};
        const std::uint8_t b = bytes_[pos_];
        if (b == kEsc) { StepEscape(); return; }
        // Cut prefixes are checked before full matches, so a sequence split between pieces is
        // never read as single bytes.
        if (WaitFor(pos_, kPs) || WaitFor(pos_, kCtrlDPs) || WaitFor(pos_, kEndOfJob)) return;
        // Either form, with or without the leading 04, starts a document that runs to the end of
        // the job.
        if (StartsWith(bytes_, pos_, kPs) || StartsWith(bytes_, pos_, kCtrlDPs)) { PostScript(); return; }
        if (StartsWith(bytes_, pos_, kEndOfJob)) {
            Push(StreamItem::Kind::EndOfJob, pos_, 3);
            pos_ += 3;
            return;
        }
        // Any other byte becomes a one-byte item, and Push merges neighbours of the same kind into
        // one run.
        const bool filler = b == 0x11 || b == 0x00 || b == '\r' || b == '\n' || b == 0x0C;
        Push(filler ? StreamItem::Kind::Filler : StreamItem::Kind::Unknown, pos_, 1);
        ++pos_;
    }

    void StepEscape() {
        if (WaitForBytes(2)) return;
        // Reached only with final_ set, when ESC is the job's last byte.
        if (Left() < 2) { Stop("truncated escape"); return; }
        const std::uint8_t code = bytes_[pos_ + 1];
        if (code == '@') {
            // The ESC @ counts as part of the item: 2 + 13 = 15 bytes.
            if (StartsWith(bytes_, pos_ + 2, kEnterTail)) { EnterRemote(2 + sizeof kEnterTail); return; }
            if (WaitFor(pos_ + 2, kEnterTail)) return;
            // Left() > 2 matters: with exactly ESC @ left, the empty rest is a cut prefix too, but
            // an ESC @ at the end of the job is an ordinary Reset.
            if (Left() > 2 && IsCutPrefix(bytes_, pos_ + 2, kEnterTail)) { Stop("truncated enter-remote"); return; }
            Push(StreamItem::Kind::Reset, pos_, 2);
            pos_ += 2;
            return;
        }
        if (code == '(') {
            // ESC ( R... without the ESC @ enters remote mode as well, with a 13-byte item.
            if (StartsWith(bytes_, pos_, kEnterTail)) { EnterRemote(sizeof kEnterTail); return; }
            if (WaitFor(pos_, kEnterTail)) return;
            if (IsCutPrefix(bytes_, pos_, kEnterTail)) { Stop("truncated enter-remote"); return; }
            // Any other ESC ( costs only its two bytes, and parsing goes on.
            Malformed(pos_, 2, "unknown ESC ( sequence");
            pos_ += 2;
            return;
        }
        if (code == 0x00) {
            static constexpr std::uint8_t kExitTop[] = {kEsc, 0x00, 0x00, 0x00};
            // An exit sequence outside remote mode changes nothing.
            if (WaitFor(pos_, kExitTop)) return;
            // Outside remote mode the exit sequence is a plain item and remote_ stays false. A
            // shorter or different ESC 00 falls through to the Unknown case below, since code 0
            // matches none of the later checks.
            if (Left() >= 4 && bytes_[pos_ + 2] == 0 && bytes_[pos_ + 3] == 0) {
                Push(StreamItem::Kind::ExitRemote, pos_, 4);
                pos_ += 4;
                return;
            }
        }
        if (code == '|') { EscBar(); return; }
        if (code == '}') { Firmware(); return; }
        if (code == '%') {
            if (WaitFor(pos_, kUel)) return;
            // An ESC % that is not the whole UEL falls through to a one-byte Unknown item, and the
            // next step reads the '%'.
            if (StartsWith(bytes_, pos_, kUel)) { PostScript(); return; }
        }
        // An unrecognised escape consumes only the ESC itself.
        Push(StreamItem::Kind::Unknown, pos_, 1);
        ++pos_;
    }

    // From here StepRemote reads commands until an exit sequence or a byte that cannot start a
    // command.
    void EnterRemote(std::size_t length) {
        Push(StreamItem::Kind::EnterRemote, pos_, length);
        pos_ += length;
        remote_ = true;
    }

    // Needs total bytes in view before checking. A header other than 01, paramLength, 00 costs
    // only the two escape bytes, so the bytes after them are parsed again.
    bool GuardHeader(std::uint8_t paramLength, std::size_t total, const char* what) {
        if (WaitForBytes(total)) return false;
        if (Left() < total) { Stop(what); return false; }
        if (bytes_[pos_ + 2] != 0x01 || bytes_[pos_ + 3] != paramLength || bytes_[pos_ + 4] != 0x00) {
            Malformed(pos_, 2, "bad escape command header");
            pos_ += 2;
            return false;
        }
        return true;
    }

    // Eleven bytes: the escape, 01 06 00, a five-byte guard compared with kEscBarGuard, and one
    // value byte kept as the only parameter. A guard that does not match still yields an item,
    // with guardOk false.
    void EscBar() {
        constexpr std::size_t kTotal = 11;
        if (!GuardHeader(0x06, kTotal, "truncated ESC | command")) return;
        StreamItem& item = Push(StreamItem::Kind::EscBar, pos_, kTotal);
        item.guardOk = std::memcmp(bytes_.data() + pos_ + 5, kEscBarGuard, 5) == 0;
        item.params.push_back(bytes_[pos_ + 10]);
        pos_ += kTotal;
    }

    void Firmware() {
        if (!GuardHeader(0x05, kFirmwareHeader, "truncated firmware header")) return;
        // The firmware file's own header must also be in view before the reader can be built from
        // it.
        if (WaitForBytes(kFirmwareHeader + FirmwareReader::kHeaderSize)) return;
        const bool guardOk = std::memcmp(bytes_.data() + pos_ + 5, kFirmwareGuard, 5) == 0;
        const ByteView file = bytes_.subspan(pos_ + kFirmwareHeader);
        if (file.size() < FirmwareReader::kHeaderSize) {
            // Only once the job ended: the file's header is cut.
            StreamItem& item = Push(StreamItem::Kind::Firmware, pos_, Left());
            item.guardOk = guardOk;
            item.firmware = ReadFirmwareImage(file);
            pos_ = bytes_.size();
            return;
        }
        // Length 0 for now: the item stays pending (no Push can happen in FirmwareData mode) until
        // TakeFirmwareData or Finish sets it to 10 plus the file size.
        StreamItem& item = Push(StreamItem::Kind::Firmware, pos_, 0);
        item.guardOk = guardOk;
        firmware_.emplace(file.first(FirmwareReader::kHeaderSize));
        pos_ += kFirmwareHeader + FirmwareReader::kHeaderSize;
        mode_ = Mode::FirmwareData;
        // Data already in this buffer is passed at once; if it completes the firmware, mode_ is
        // Items again and Run goes on after it.
        pos_ += TakeFirmwareData(bytes_.subspan(pos_));
    }

    // Firmware data from the start of bytes; returns how many bytes were the firmware's.
    // Back to items once the data is complete.
    std::size_t TakeFirmwareData(ByteView bytes) {
        // Never takes more than the reader still expects, so bytes after the firmware go back to
        // item parsing.
        const std::size_t used = std::min<std::size_t>(bytes.size(), firmware_->DataLeft());
        firmware_->Data(bytes.first(used));
        if (firmware_->DataLeft() == 0) {
            pending_.firmware = firmware_->Finish();
            pending_.length = kFirmwareHeader + pending_.firmware.fileSize;
            firmware_.reset();
            mode_ = Mode::Items;
        }
        return used;
    }

    void PostScript() {
        // This length covers only the bytes in view, and Finish replaces it; the document bytes
        // include the %! or UEL that started them.
        Push(StreamItem::Kind::PostScript, pos_, Left());
        mode_ = Mode::Document;
        if (onDocument_) onDocument_(bytes_.subspan(pos_));
        pos_ = bytes_.size();
    }

    void StepRemote() {
        const std::uint8_t b = bytes_[pos_];
        if (b == kEsc) {
            // The exit sequence leaves remote mode, and the top-level steps read from the next
            // byte.
            if (Left() >= 4 && bytes_[pos_ + 1] == 0 && bytes_[pos_ + 2] == 0 && bytes_[pos_ + 3] == 0) {
                Push(StreamItem::Kind::ExitRemote, pos_, 4);
                pos_ += 4;
                remote_ = false;
                return;
            }
            // An ESC followed only by zeros is too short to decide, so it waits for more; at the
            // end of the job it is a truncated exit.
            if (Left() < 4 && std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + 1), bytes_.end(),
                                          [](std::uint8_t x) { return x == 0; })) {
                if (WaitForBytes(4)) return;
                Stop("truncated exit-remote");
                return;
            }
            // Any other escape ends remote mode; the top level reads it.
            Malformed(pos_, 0, "escape inside remote mode");
            remote_ = false;
            return;
        }
        // The two letters and the two-byte length must be in view first.
        if (WaitForBytes(4)) return;
        if (Left() < 4) { Stop("truncated command"); return; }
        if (!IsLetter(b) || !IsLetter(bytes_[pos_ + 1])) {
            // As with a stray escape, the byte is left for the top level to read.
            Malformed(pos_, 0, "not a command inside remote mode");
            remote_ = false;
            return;
        }
        // Example: 'A', 'B', 0x02, 0x00 followed by two parameter bytes is a 6-byte Command item
        // named "AB".
        const std::size_t length = ReadLe16(bytes_, pos_ + 2);
        if (WaitForBytes(4 + length)) return;
        // A length reaching past the job's end stops parsing; before the end the step waits, so
        // kept_ may hold up to 4 + 65535 bytes.
        if (4 + length > Left()) { Stop("truncated command parameters"); return; }
        StreamItem& item = Push(StreamItem::Kind::Command, pos_, 4 + length);
        item.name.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), 2);
        item.params.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + 4),
                           bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + 4 + length));
        pos_ += 4 + length;
    }

    ItemHandler onItem_;
    DocumentHandler onDocument_;
    Mode mode_ = Mode::Items;
    ByteView bytes_;          // what is read now: a piece, or the kept bytes and a piece
    std::size_t pos_ = 0;     // in bytes_
    std::size_t base_ = 0;    // job offset of bytes_[0]
    std::size_t total_ = 0;   // bytes fed so far
    Bytes kept_;              // the start of an unfinished item, read again with the next piece
    // Set by Finish; from then on no step waits.
    bool final_ = false;
    // Set by WaitFor or WaitForBytes to end the current Run, and cleared by the next Run.
    bool starved_ = false;
    // Selects StepRemote instead of StepTop.
    bool remote_ = false;
    // Set by Stop; no later Run reads anything.
    bool stopped_ = false;
    // The newest item, not yet given to onItem_.
    StreamItem pending_;
    bool havePending_ = false;
    // The number of items emitted, returned by Finish.
    std::size_t count_ = 0;
    // Present only while mode_ is FirmwareData.
    std::optional<FirmwareReader> firmware_;
};

StreamParser::StreamParser(ItemHandler onItem, DocumentHandler onDocument)
    : impl_(std::make_unique<Impl>(std::move(onItem), std::move(onDocument))) {}
StreamParser::~StreamParser() = default;
void StreamParser::Feed(ByteView piece) { impl_->Feed(piece); }
std::size_t StreamParser::Finish() { return impl_->Finish(); }

// One Feed of the whole buffer, then Finish. No document handler is set, so PostScript bytes show
// only in the item's length.
std::size_t ForEachStreamItem(ByteView bytes, const std::function<void(const StreamItem&)>& onItem) {
    StreamParser parser(onItem);
    parser.Feed(bytes);
    return parser.Finish();
}

// Items past maxItems are still parsed and counted in total, but not stored.
ParsedStream ParseStream(ByteView bytes, std::size_t maxItems) {
    ParsedStream parsed;
    parsed.total = ForEachStreamItem(bytes, [&parsed, maxItems](const StreamItem& item) {
        if (parsed.items.size() < maxItems) parsed.items.push_back(item);
    });
    return parsed;
}

std::vector<StreamItem> ParseStream(ByteView bytes) {
    std::vector<StreamItem> items;
    ForEachStreamItem(bytes, [&items](const StreamItem& item) { items.push_back(item); });
    return items;
}

// The length field must account for every byte, so trailing or missing bytes give false. Example:
// 'A', 'B', 0x01, 0x00, 0x07 gives name "AB" and one parameter byte.
bool ParseSingleCommand(ByteView bytes, std::string& name, Bytes& params) {
    if (bytes.size() < 4 || !IsLetter(bytes[0]) || !IsLetter(bytes[1])) return false;
    const std::size_t length = ReadLe16(bytes, 2);
    if (bytes.size() != 4 + length) return false;
    name.assign(reinterpret_cast<const char*>(bytes.data()), 2);
    params.assign(bytes.begin() + 4, bytes.end());
    return true;
}

}  // namespace lx9
