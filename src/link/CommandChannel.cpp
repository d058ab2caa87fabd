/*
 * Carries remote-mode commands to a printer through the link library held in the context, and
 * brings back replies and status blocks. The channel kind is chosen once, local before network,
 * and cached in kind_ so later opens and exchanges reuse it. The kind also decides whether a
 * command goes plain or wrapped by BuildTunnelPacket in an SNMPv1 GetRequest, whose reply is found
 * by its marker. Transact opens, exchanges and closes in one call, while Open, Exchange and Close
 * let a caller keep a handle. ReadStatus splits the status reply, and WaitReady polls it over two
 * 5-second steps.
 */
#include "link/CommandChannel.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "base/MachinePolicy.h"
#include "base/SettingsStore.h"
#include "link/LinkLibrary.h"
#include "link/WaitDisplay.h"

namespace trelwick {

namespace {

// BER of 1.3.6.1.4.1.7321.1.2.2.40.1.1.2: the arc 7321 takes two bytes.
constexpr unsigned char kTunnelOid[14] = {0x2B, 0x06, 0x01, 0x04, 0x01, 0xB9, 0x19,
                                          0x01, 0x02, 0x02, 0x28, 0x01, 0x01, 0x02};
// Largest length a BER short-form length byte can hold; BuildTunnelPacket writes every length as
// one byte, so anything longer is refused.
constexpr std::size_t kMaxShortLength = 127;

}  // namespace

std::string ReadCommunity(Registry& registry) {
    std::string community =
        SettingsStore(registry, kRegCurrentUser, kSettingsKey).ReadString(kSettingsSection, "Community");
    // An empty per-user value counts as unset and falls back to the policy, and an empty policy
    // value falls back to the default.
    if (community.empty()) community = ReadPolicyString(registry, kPolicyCommunity);
    return community.empty() ? kDefaultCommunity : community;
}

// Lengths are worked inside out, each adding its own header, and only then is the packet written
// outside in. Example: a 5-byte command with no byte of 0x80 or above and a 6-character community
// gives OID 23, binding 27, bindings 29, request 40, message 53 and a 55-byte packet, and that
// count is returned.
std::size_t BuildTunnelPacket(const std::string& community, const unsigned char* command, std::size_t count,
                              unsigned char* packet, std::size_t room) {
    // The count must fit the two payload bytes that hold it; above 0xFFFF nothing is built.
    if (count > 0xFFFF) return 0;
    // Payload: count + 3, 0x08, count high, count low, the command; each byte of 0x80
    // or above becomes the arc's base-128 form 0x81, byte - 0x80.
    std::vector<unsigned char> payload = {static_cast<unsigned char>((count + 3) & 0xFF), 0x08,
                                          static_cast<unsigned char>(count >> 8),
                                          static_cast<unsigned char>(count & 0xFF)};
    payload.insert(payload.end(), command, command + count);
    std::vector<unsigned char> escaped;
    for (unsigned char byte : payload) {
        if (byte < 0x80) {
            escaped.push_back(byte);
        } else {
            escaped.push_back(0x81);
            escaped.push_back(static_cast<unsigned char>(byte - 0x80));
        }
    }

    const std::size_t c = community.size();
    const std::size_t oidLength = sizeof kTunnelOid + escaped.size();  // count + e + 18
    const std::size_t binding = oidLength + 4;                          // count + e + 22
    const std::size_t bindings = binding + 2;                           // count + e + 24
    const std::size_t request = bindings + 11;                          // count + e + 35
    const std::size_t message = request + 2 + 3 + 2 + c;                // count + e + 48 (c = 6)
    // Each length is a single byte, so a message or community above 127 returns 0; with a
    // 6-character community this allows count plus escapes up to 79.
    if (message > kMaxShortLength || c > kMaxShortLength) return 0;
    const std::size_t total = message + 2;
    // A null packet or too little room also returns 0, before any byte is written.
    if (!packet || room < total) return 0;

    std::size_t at = 0;
    auto put = [&](unsigned char byte) { packet[at++] = byte; };
    // 0x30, 0x02, 0x04, 0xA0, 0x06 and 0x05 are the BER tags for sequence, integer, octet string,
    // GetRequest, object identifier and null; the version integer here is 0.
    put(0x30), put(static_cast<unsigned char>(message));
    put(0x02), put(0x01), put(0x00);
    put(0x04), put(static_cast<unsigned char>(c));
    for (char ch : community) put(static_cast<unsigned char>(ch));
    put(0xA0), put(static_cast<unsigned char>(request));
    // Request ID 1, error status 0 and error index 0, each a one-byte integer.
    put(0x02), put(0x01), put(0x01);
    put(0x02), put(0x01), put(0x00);
    put(0x02), put(0x01), put(0x00);
    put(0x30), put(static_cast<unsigned char>(bindings));
    put(0x30), put(static_cast<unsigned char>(binding));
    put(0x06), put(static_cast<unsigned char>(oidLength));
    for (unsigned char byte : kTunnelOid) put(byte);
    for (unsigned char byte : escaped) put(byte);
    // The binding's value is a null, as a GetRequest carries.
    put(0x05), put(0x00);
    return at;
}

// Asks the library twice: first with no buffer to learn the size, then with a buffer of records.
std::int32_t CommandChannel::ChooseChannelKind(const std::string& printer) {
    std::uint32_t size = 0;
    std::int32_t result = link_->GetAvailableChannel(printer.c_str(), nullptr, &size);
    // Without a buffer no record can have come back: a count here offers nothing, and
    // must not be taken for a channel kind (4 is the network kind).
    if (result != kQlBufferNeeded) return std::min(result, 0);
    // An absurd size is room that cannot be had, as if setting it aside had failed.
    if (size > kMaxChannelBytes) return -1;
    std::vector<QlChannelRecord> records;
    try {
        // One record more than the size divides into, so a size that is not a multiple of the
        // record size still fits; an allocation failure returns -1.
        records.assign(static_cast<std::size_t>(size) / sizeof(QlChannelRecord) + 1, QlChannelRecord{});
    } catch (...) {
        return -1;
    }
    result = link_->GetAvailableChannel(printer.c_str(), records.data(), &size);
    // 0 or a negative code passes through unchanged.
    if (result <= 0) return result;
    // Never trust the count beyond the records the buffer holds.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(result), records.size());
    for (std::uint32_t preferred : {kLocalChannel, kNetworkChannel}) {
        for (std::size_t i = 0; i < count; ++i) {
            // Only a record with all three low flag bits set counts; the outer loop makes the
            // local kind win whenever both are offered.
            if (records[i].kind == preferred && (records[i].flags & 7) == 7) return static_cast<std::int32_t>(preferred);
        }
    }
    return 0;
}

// The kind is chosen only while kind_ is unknown; a choice of 0 or below is stored as an unknown
// kind, so this open returns -1 and the next call chooses again.
std::int32_t CommandChannel::Open(const std::string& printer) {
    if (!link_) return -1;
    if (!IsKnownKind()) {
        kind_ = static_cast<std::uint32_t>(ChooseChannelKind(printer));
        if (!IsKnownKind()) return -1;
    }
    return link_->OpenChannel(printer.c_str(), kind_);
}

void CommandChannel::Close(std::int32_t handle) {
    if (link_) link_->CloseChannel(handle);
}

std::int32_t CommandChannel::SendPlain(std::int32_t handle, const unsigned char* bytes, std::size_t count) {
    if (!link_) return -1;
    return link_->Send(handle, bytes, static_cast<std::uint32_t>(count));
}

std::int32_t CommandChannel::SendTunnelled(std::int32_t handle, const unsigned char* bytes, std::size_t count) {
    if (!link_) return -1;
    unsigned char packet[256] = {};
    // The community is read afresh on each send; BuildTunnelPacket fills at most 129 bytes, so a
    // length of 0 means the command did not fit.
    const std::size_t length = BuildTunnelPacket(ReadCommunity(context_.platform.registry), bytes, count, packet, sizeof packet);
    if (length == 0) return -1;
    return link_->Send(handle, packet, static_cast<std::uint32_t>(length));
}

std::int32_t CommandChannel::ReceivePlain(std::int32_t handle, unsigned char* buffer, std::uint32_t& size,
                                          std::uint32_t wait) {
    if (!link_) return -1;
    const std::uint32_t room = size;
    // The size is reset on each pass because Receive may shrink it; a nonzero result, data or
    // error, ends the loop, and two empty answers in a row return -1.
    for (int empty = 0; empty < kMaxEmptyReceives; ++empty) {
        size = room;
        const std::int32_t result = link_->Receive(handle, buffer, &size, wait);
        if (result != 0) return result;
    }
    return -1;  // the printer stopped answering
}

std::int32_t CommandChannel::ReceiveTunnelled(std::int32_t handle, unsigned char* buffer, std::uint32_t& size,
                                              std::uint32_t wait) {
    if (!link_) return -1;
    const std::uint32_t room = size;
    int empty = 0;
    // Stops after kMaxTunnelReceives receives in all, or after kMaxEmptyReceives empty answers in
    // a row; a non-empty reply resets the empty count.
    for (int receives = 0; receives < kMaxTunnelReceives && empty < kMaxEmptyReceives; ++receives) {
        unsigned char work[kWorkRoom] = {};
        // Each receive asks for no more than the caller's room and the 512-byte work area.
        size = std::min<std::uint32_t>(room, kWorkRoom);
        const std::int32_t result = link_->Receive(handle, work, &size, wait);
        if (result < 0) return result;
        if (result == 0) {
            ++empty;
            continue;
        }
        empty = 0;
        const std::size_t received = std::min<std::size_t>(static_cast<std::size_t>(result), kWorkRoom);
        // The marker is searched across the whole zeroed work area; on a match, reply bytes from
        // the marker on are copied into the caller's buffer, limited to its room, and the
        // library's result is returned rather than the number of bytes copied.
        for (std::size_t i = 0; i < kWorkRoom - sizeof kReplyMarker; ++i) {  // offsets 0 to 502
            if (std::memcmp(work + i, kReplyMarker, sizeof kReplyMarker) != 0) continue;
            if (i < received) {
                const std::size_t k = received - i;
                if (k > 0 && k < size) std::memcpy(buffer, work + i, std::min<std::size_t>(k, room));
            }
            return result;
        }
    }
    return -1;  // only replies without the marker, or silence
}

std::int32_t CommandChannel::Exchange(std::int32_t handle, const unsigned char* command, std::size_t count,
                                      unsigned char* reply, std::uint32_t replySize, std::uint32_t wait) {
    const std::int32_t result = ExchangeOnce(handle, command, count, reply, replySize, wait);
    // The command's name and size only: a tunnelled packet carries the community string.
    const bool named = count >= 2 && std::isupper(command[0]) && std::isupper(command[1]);
    const std::string name = named ? std::string(reinterpret_cast<const char*>(command), 2) : std::string("?");
    // The log names the cached kind, and any result of 0 or below is logged as no answer together
    // with its code.
    context_.platform.log.Write("command " + name + ": " + std::to_string(count) + " bytes over the " +
                                (kind_ == kNetworkChannel ? "network" : "local") + " channel, " +
                                (result > 0 ? "answered" : "no answer (" + std::to_string(result) + ")"));
    return result;
}

// The cached kind picks tunnelled or plain transport; a send result of 0 or below is returned
// without receiving, and an unknown kind returns -1.
std::int32_t CommandChannel::ExchangeOnce(std::int32_t handle, const unsigned char* command, std::size_t count,
                                          unsigned char* reply, std::uint32_t replySize, std::uint32_t wait) {
    std::uint32_t size = replySize;
    if (kind_ == kNetworkChannel) {
        const std::int32_t sent = SendTunnelled(handle, command, count);
        if (sent <= 0) return sent;
        return ReceiveTunnelled(handle, reply, size, wait);
    }
    if (kind_ == kLocalChannel) {
        const std::int32_t sent = SendPlain(handle, command, count);
        if (sent <= 0) return sent;
        return ReceivePlain(handle, reply, size, wait);
    }
    return -1;
}

// Same kind choice as Open, but a failed open returns -1 rather than the library's code, and the
// channel is closed after the exchange whatever its result.
std::int32_t CommandChannel::Transact(const std::string& printer, const unsigned char* command, std::size_t count,
                                      unsigned char* reply, std::uint32_t replySize, std::uint32_t wait) {
    if (!link_) return -1;
    if (!IsKnownKind()) {
        kind_ = static_cast<std::uint32_t>(ChooseChannelKind(printer));
        if (!IsKnownKind()) return -1;
    }
    const std::int32_t handle = link_->OpenChannel(printer.c_str(), kind_);
    if (handle <= 0) return -1;
    const std::int32_t result = Exchange(handle, command, count, reply, replySize, wait);
    Close(handle);
    return result;
}

std::int32_t CommandChannel::ReadStatus(std::int32_t handle, PrinterStatus& status, bool* blockRead) {
    // Cleared first, so every early return reports no fresh block.
    if (blockRead) *blockRead = false;
    if (!link_) return -1;
    unsigned char buffer[256] = {};
    std::uint32_t size = sizeof buffer;
    const std::int32_t result = link_->GetStatus(handle, buffer, &size);
    if (result <= 0) return result;
    // The library promises only "above 0 is success"; the size says what arrived.
    const std::size_t received = std::min<std::size_t>(size, sizeof buffer);
    // The text part ends at its first zero byte; CR LF in it starts the binary block.
    const std::size_t textEnd = strnlen(reinterpret_cast<const char*>(buffer), sizeof buffer);
    // The search stops one byte short of the text's end so that i + 1 stays inside it; example:
    // text "OK" CR LF followed by block bytes puts CR at 2, and the block is parsed from offset 4
    // with received - 4 bytes.
    for (std::size_t i = 0; i + 1 < textEnd; ++i) {
        if (buffer[i] != '\r' || buffer[i + 1] != '\n') continue;
        const std::size_t start = i + 2;
        // A block that fails to parse returns -1 with blockRead left false; a CR LF at the very
        // end gives Parse zero bytes.
        if (!status.Parse(buffer + start, received > start ? received - start : 0)) return -1;
        if (blockRead) *blockRead = true;
        return result;
    }
    // Without CR LF the read is done and the block read before stays.
    return result;
}

// One read comes first, and only a printer that is not ready starts the wait: two rounds, each
// letting 5 seconds pass and then reading again, so a printer not ready after about 10 seconds is
// NotReady.
Readiness CommandChannel::WaitReady(const std::string& printer, bool showProgress, Handle owner,
                                    PrinterStatus* last) {
    // Cleared, so a failed open leaves the caller no stale block.
    if (last) last->Clear();
    if (!link_) return Readiness::NoLinkLibrary;
    const std::int32_t handle = Open(printer);
    if (handle <= 0) return Readiness::NotReady;

    // Each question counts only with a block of its own: a reply without one is not
    // ready, whatever the block kept from an earlier question says.
    PrinterStatus status;
    bool fresh = false;
    if (ReadStatus(handle, status, &fresh) > 0 && fresh && status.IsReady()) {
        Close(handle);
        if (last) *last = std::move(status);
        return Readiness::Ready;
    }

    Platform& platform = context_.platform;
    WaitDisplay* progress = showProgress ? context_.wait : nullptr;
    bool started = false;
    if (progress) {
        // Begin runs only when showProgress is set and the context has a display; End runs later
        // only if Begin succeeded.
        started = progress->Begin(15000, false, owner);
        platform.pump.DispatchPending();
    }
    const Handle waitOwner = owner ? owner : context_.mainWindow;

    bool ready = false;
    for (int round = 0; round < 2 && !ready; ++round) {
        const std::uint64_t deadline = platform.clock.NowMs() + 5000;
        // The rest depends on who waits: with the display, its messages are pumped; an absent or
        // enabled owner lets the thread sleep; a disabled owner's pending messages are dispatched
        // in slices of at most 100 ms.
        while (platform.clock.NowMs() < deadline) {
            const std::uint64_t left = deadline - platform.clock.NowMs();
            if (progress) {
                progress->Pump();
                platform.pump.WaitForMessage(static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 100)));
            } else if (!waitOwner || platform.desktop.IsWindowEnabled(waitOwner)) {
                // The rest of the 5-second step (a sleep may end a tick early).
                platform.clock.Sleep(static_cast<std::uint32_t>(left));
            } else {
                platform.pump.DispatchPending();
                platform.pump.WaitForMessage(static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 100)));
            }
        }
        ready = ReadStatus(handle, status, &fresh) > 0 && fresh && status.IsReady();
    }
    if (started) progress->End();
    Close(handle);
    // last takes the status only when the final read brought its own block.
    if (last && fresh) *last = std::move(status);
    return ready ? Readiness::Ready : Readiness::NotReady;
}

// Takes the device ID text between "DES:" and the next ';' and compares it exactly with the driver
// name; example: DES:ABC; matches "ABC" but not "abc" or "AB".
bool CommandChannel::MatchesModel(const std::string& printer, const std::string& driver) {
    if (!link_) return false;
    char buffer[257] = {};
    // Asking for at most 256 bytes of a zeroed 257-byte buffer keeps a terminating zero; unlike
    // the other calls here, only 0 counts as success.
    std::uint32_t size = 256;
    if (link_->GetDeviceId(printer.c_str(), buffer, &size) != 0) return false;
    const std::string id(buffer, strnlen(buffer, 256));
    const std::size_t des = id.find("DES:");
    if (des == std::string::npos) return false;
    const std::string rest = id.substr(des + 4);
    const std::size_t semicolon = rest.find(';');
    // A value with no closing ';', or an empty value, never matches.
    if (semicolon == std::string::npos || semicolon == 0) return false;
    return rest.substr(0, semicolon) == driver;
}

}  // namespace trelwick
