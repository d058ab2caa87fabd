#include "StreamParser.h"

#include "lx9/CommandGuards.h"

#include <algorithm>
#include <cstring>

namespace lx9 {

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
constexpr std::uint8_t kEnterTail[] = {kEsc, '(', 'R', 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'};
constexpr std::uint8_t kUel[] = {kEsc, '%', '-', '1', '2', '3', '4', '5', 'X'};

bool IsLetter(std::uint8_t b) { return b >= 'A' && b <= 'Z'; }

bool StartsWith(ByteView bytes, std::size_t at, ByteView prefix) {
    return bytes.size() - at >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// True when what is left of bytes from at is a proper beginning of prefix (a cut-off sequence).
bool IsCutPrefix(ByteView bytes, std::size_t at, ByteView prefix) {
    const std::size_t left = bytes.size() - at;
    return left < prefix.size() && std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), prefix.begin());
}

class Parser {
public:
    Parser(ByteView bytes, const std::function<void(const StreamItem&)>& onItem) : bytes_(bytes), onItem_(onItem) {}

    std::size_t Run() {
        while (pos_ < bytes_.size() && !stopped_) {
            if (remote_) StepRemote(); else StepTop();
        }
        if (remote_ && !stopped_) Malformed(bytes_.size(), 0, "stream ended inside remote mode");
        Emit();
        return count_;
    }

private:
    // The newest item stays pending until the next one starts (a run of filler or unknown
    // bytes may still grow, and callers fill in details after Push); only it is kept.
    StreamItem& Push(StreamItem::Kind kind, std::size_t offset, std::size_t length) {
        // Runs of filler or unknown bytes become one item.
        if ((kind == StreamItem::Kind::Filler || kind == StreamItem::Kind::Unknown) && havePending_ &&
            pending_.kind == kind && pending_.offset + pending_.length == offset) {
            pending_.length += length;
            return pending_;
        }
        Emit();
        pending_ = StreamItem{};
        pending_.kind = kind;
        pending_.offset = offset;
        pending_.length = length;
        havePending_ = true;
        return pending_;
    }

    void Emit() {
        if (!havePending_) return;
        havePending_ = false;
        ++count_;
        onItem_(pending_);
    }

    void Malformed(std::size_t offset, std::size_t length, const char* why) {
        Push(StreamItem::Kind::Malformed, offset, length).note = why;
    }

    void Stop(const char* why) {
        Malformed(pos_, bytes_.size() - pos_, why);
        pos_ = bytes_.size();
        stopped_ = true;
    }

    std::size_t Left() const { return bytes_.size() - pos_; }

    void StepTop() {
        const std::uint8_t b = bytes_[pos_];
        if (b == kEsc) { StepEscape(); return; }
        if (b == '%' && Left() >= 2 && bytes_[pos_ + 1] == '!') { PostScript(); return; }
        if (b == 0x04 && Left() >= 3 && bytes_[pos_ + 1] == '%' && bytes_[pos_ + 2] == '!') { PostScript(); return; }
        if (b == '\r' && Left() >= 3 && bytes_[pos_ + 1] == '\n' && bytes_[pos_ + 2] == 0x0C) {
            Push(StreamItem::Kind::EndOfJob, pos_, 3);
            pos_ += 3;
            return;
        }
        const bool filler = b == 0x11 || b == 0x00 || b == '\r' || b == '\n' || b == 0x0C;
        Push(filler ? StreamItem::Kind::Filler : StreamItem::Kind::Unknown, pos_, 1);
        ++pos_;
    }

    void StepEscape() {
        if (Left() < 2) { Stop("truncated escape"); return; }
        const std::uint8_t code = bytes_[pos_ + 1];
        if (code == '@') {
            if (StartsWith(bytes_, pos_ + 2, kEnterTail)) { EnterRemote(2 + sizeof kEnterTail); return; }
            if (Left() > 2 && IsCutPrefix(bytes_, pos_ + 2, kEnterTail)) { Stop("truncated enter-remote"); return; }
            Push(StreamItem::Kind::Reset, pos_, 2);
            pos_ += 2;
            return;
        }
        if (code == '(') {
            if (StartsWith(bytes_, pos_, kEnterTail)) { EnterRemote(sizeof kEnterTail); return; }
            if (IsCutPrefix(bytes_, pos_, kEnterTail)) { Stop("truncated enter-remote"); return; }
            Malformed(pos_, 2, "unknown ESC ( sequence");
            pos_ += 2;
            return;
        }
        if (code == 0x00) {
            // An exit sequence outside remote mode changes nothing.
            if (Left() >= 4 && bytes_[pos_ + 2] == 0 && bytes_[pos_ + 3] == 0) {
                Push(StreamItem::Kind::ExitRemote, pos_, 4);
                pos_ += 4;
                return;
            }
        }
        if (code == '|') { EscBar(); return; }
        if (code == '}') { Firmware(); return; }
        if (code == '%' && StartsWith(bytes_, pos_, kUel)) { PostScript(); return; }
        Push(StreamItem::Kind::Unknown, pos_, 1);
        ++pos_;
    }

    void EnterRemote(std::size_t length) {
        Push(StreamItem::Kind::EnterRemote, pos_, length);
        pos_ += length;
        remote_ = true;
    }

    bool GuardHeader(std::uint8_t paramLength, std::size_t total, const char* what) {
        if (Left() < total) { Stop(what); return false; }
        if (bytes_[pos_ + 2] != 0x01 || bytes_[pos_ + 3] != paramLength || bytes_[pos_ + 4] != 0x00) {
            Malformed(pos_, 2, "bad escape command header");
            pos_ += 2;
            return false;
        }
        return true;
    }

    void EscBar() {
        constexpr std::size_t kTotal = 11;
        if (!GuardHeader(0x06, kTotal, "truncated ESC | command")) return;
        StreamItem& item = Push(StreamItem::Kind::EscBar, pos_, kTotal);
        item.guardOk = std::memcmp(bytes_.data() + pos_ + 5, kEscBarGuard, 5) == 0;
        item.params.push_back(bytes_[pos_ + 10]);
        pos_ += kTotal;
    }

    void Firmware() {
        constexpr std::size_t kHeader = 10;
        if (!GuardHeader(0x05, kHeader, "truncated firmware header")) return;
        const bool guardOk = std::memcmp(bytes_.data() + pos_ + 5, kFirmwareGuard, 5) == 0;
        FirmwareImage image = ReadFirmwareImage(bytes_.subspan(pos_ + kHeader));
        const std::size_t length = kHeader + image.fileSize;
        StreamItem& item = Push(StreamItem::Kind::Firmware, pos_, length);
        item.guardOk = guardOk;
        item.firmware = std::move(image);
        pos_ += length;
    }

    void PostScript() {
        Push(StreamItem::Kind::PostScript, pos_, Left());
        pos_ = bytes_.size();
    }

    void StepRemote() {
        const std::uint8_t b = bytes_[pos_];
        if (b == kEsc) {
            if (Left() >= 4 && bytes_[pos_ + 1] == 0 && bytes_[pos_ + 2] == 0 && bytes_[pos_ + 3] == 0) {
                Push(StreamItem::Kind::ExitRemote, pos_, 4);
                pos_ += 4;
                remote_ = false;
                return;
            }
            if (Left() < 4 && std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + 1), bytes_.end(),
                                          [](std::uint8_t x) { return x == 0; })) {
                Stop("truncated exit-remote");
                return;
            }
            // Any other escape ends remote mode; the top level reads it.
            Malformed(pos_, 0, "escape inside remote mode");
            remote_ = false;
            return;
        }
        if (Left() < 4) { Stop("truncated command"); return; }
        if (!IsLetter(b) || !IsLetter(bytes_[pos_ + 1])) {
            Malformed(pos_, 0, "not a command inside remote mode");
            remote_ = false;
            return;
        }
        const std::size_t length = ReadLe16(bytes_, pos_ + 2);
        if (4 + length > Left()) { Stop("truncated command parameters"); return; }
        StreamItem& item = Push(StreamItem::Kind::Command, pos_, 4 + length);
        item.name.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), 2);
        item.params.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + 4),
                           bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + 4 + length));
        pos_ += 4 + length;
    }

    ByteView bytes_;
    const std::function<void(const StreamItem&)>& onItem_;
    std::size_t pos_ = 0;
    bool remote_ = false;
    bool stopped_ = false;
    StreamItem pending_;
    bool havePending_ = false;
    std::size_t count_ = 0;
};

}  // namespace

std::size_t ForEachStreamItem(ByteView bytes, const std::function<void(const StreamItem&)>& onItem) {
    return Parser(bytes, onItem).Run();
}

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

bool ParseSingleCommand(ByteView bytes, std::string& name, Bytes& params) {
    if (bytes.size() < 4 || !IsLetter(bytes[0]) || !IsLetter(bytes[1])) return false;
    const std::size_t length = ReadLe16(bytes, 2);
    if (bytes.size() != 4 + length) return false;
    name.assign(reinterpret_cast<const char*>(bytes.data()), 2);
    params.assign(bytes.begin() + 4, bytes.end());
    return true;
}

}  // namespace lx9
