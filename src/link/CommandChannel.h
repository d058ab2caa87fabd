// The one road for two-way talk with the selected printer: chooses the channel kind
// the link library offers, sends remote-mode commands plainly or inside an SNMPv1
// request, receives the reply, reads the status block, waits until the printer is
// ready and checks that its device ID names the driver. One object per operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/LinkContext.h"
#include "link/PrinterStatus.h"
#include "lx9/QlApi.h"
#include "platform/Types.h"

namespace trelwick {

class LinkLibrary;
class Registry;

inline constexpr std::uint32_t kLocalChannel = kQlChannelLocal;
inline constexpr std::uint32_t kNetworkChannel = kQlChannelNetwork;
inline constexpr const char* kDefaultCommunity = "qorvex";
// The 9-byte marker that starts a reply inside an SNMP response: "@BDC PS" CR LF.
inline constexpr unsigned char kReplyMarker[9] = {0x40, 0x42, 0x44, 0x43, 0x20, 0x50, 0x53, 0x0D, 0x0A};

// The SNMP community string the tunnel uses: the per-user setting ("Community" in the
// model's section), else the machine-wide policy's "Community", else "qorvex". It is a
// password of the printer's: never logged.
std::string ReadCommunity(Registry& registry);

// Builds the SNMPv1 GetRequest that carries a command; 0 when it does not fit the
// short-form lengths (or the room).
std::size_t BuildTunnelPacket(const std::string& community, const unsigned char* command, std::size_t count,
                              unsigned char* packet, std::size_t room);

// What the ready wait found. Without a link library the printer cannot be asked: work
// that goes through the spooler goes on (MayPrint), work that needs the link cannot.
enum class Readiness { NotReady, Ready, NoLinkLibrary };

constexpr bool MayPrint(Readiness readiness) { return readiness != Readiness::NotReady; }

class CommandChannel {
public:
    // How many empty answers in a row mean the printer stopped answering, and how many
    // receives a tunnelled reply may take in all before the wait gives up.
    static constexpr int kMaxEmptyReceives = 2;
    static constexpr int kMaxTunnelReceives = 8;
    static constexpr std::size_t kWorkRoom = 512;
    // Largest channel list a library may ask room for (4096 records); a larger size is
    // taken as room that cannot be had.
    static constexpr std::uint32_t kMaxChannelBytes = 4096 * sizeof(QlChannelRecord);

    explicit CommandChannel(const LinkContext& context) : context_(context), link_(context.link) {}

    std::int32_t Open(const std::string& printer);
    void Close(std::int32_t handle);
    // The kind to talk over: the local kind before the network kind, among the records
    // offered as fully usable; 0 when none is; the library's failure code, or -1 when
    // it asks for more room than a channel list can need.
    std::int32_t ChooseChannelKind(const std::string& printer);
    std::uint32_t Kind() const { return kind_; }

    std::int32_t SendPlain(std::int32_t handle, const unsigned char* bytes, std::size_t count);
    std::int32_t SendTunnelled(std::int32_t handle, const unsigned char* bytes, std::size_t count);
    std::int32_t ReceivePlain(std::int32_t handle, unsigned char* buffer, std::uint32_t& size, std::uint32_t wait);
    std::int32_t ReceiveTunnelled(std::int32_t handle, unsigned char* buffer, std::uint32_t& size,
                                  std::uint32_t wait);
    std::int32_t Exchange(std::int32_t handle, const unsigned char* command, std::size_t count,
                          unsigned char* reply, std::uint32_t replySize, std::uint32_t wait);
    std::int32_t Transact(const std::string& printer, const unsigned char* command, std::size_t count,
                          unsigned char* reply, std::uint32_t replySize, std::uint32_t wait);

    // The library's result; a reply without CR LF counts as done and leaves the block
    // read before. `blockRead` (when given) tells whether this reply brought a block, so
    // that a caller asking again never takes the kept block for a fresh one.
    std::int32_t ReadStatus(std::int32_t handle, PrinterStatus& status, bool* blockRead = nullptr);
    // With showProgress the context's wait display shows while the printer is asked
    // again; a question whose reply brings no block is not ready. `last` (when given)
    // receives the block the last question brought, or none.
    Readiness WaitReady(const std::string& printer, bool showProgress, Handle owner, PrinterStatus* last = nullptr);
    bool MatchesModel(const std::string& printer, const std::string& driver);

private:
    std::int32_t ExchangeOnce(std::int32_t handle, const unsigned char* command, std::size_t count,
                              unsigned char* reply, std::uint32_t replySize, std::uint32_t wait);
    bool IsKnownKind() const { return kind_ == kLocalChannel || kind_ == kNetworkChannel; }

    LinkContext context_;
    LinkLibrary* link_;
    std::uint32_t kind_ = 0xFFFFFFFFu;
};

}  // namespace trelwick
