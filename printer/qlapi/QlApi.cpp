// QLAPI.DLL: the link library the program binds by name. It finds a printer's port
// through the spooler and the port's endpoint in QLAPI.ini beside the library, then
// talks to the printer over real sockets: the network channel (kind 4) is one UDP
// datagram per request, carrying whatever the caller built; the local channel and
// status and device-ID requests use the framed link protocol over TCP.
//
// Threads: every entry point may be called from any thread. The channel table and the
// QLInitialize count are under one lock; each channel's link connection (socket,
// sequence numbers, frame reader) and leftover reply bytes are under the channel's own
// lock, held for one request at a time (a QLReceive takes it once per poll, so a long
// wait does not shut other calls on the channel out). QLReceiveCancel takes no lock.
#include "InitCount.h"
#include "LinkClient.h"
#include "PortConfig.h"
#include "lx9/QlApi.h"

#include <winsock2.h>
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>
#include <vector>

using qlapi::LinkClient;
using qlapi::PortEndpoint;
using qlapi::QlConfig;

namespace {

// Flag bits of a QlChannelRecord: 7 offers send, receive and status; 3 leaves out status.
constexpr std::uint32_t kFlagsFull = 7;      // send, receive, status
constexpr std::uint32_t kFlagsNoStatus = 3;  // send, receive
// The only option number that QLSetOption and QLGetOption accept.
constexpr std::int32_t kOptionAnswerTimeout = 1;
// Longest pause in milliseconds between two receive polls on the link.
constexpr int kReceivePollMs = 50;

// State of one open channel. It is shared through shared_ptr, so a call in progress keeps it alive
// after QLCloseChannel or QLRelease removes it from the table. Its sockets close when the last
// holder lets go.
struct Channel {
    std::uint32_t kind = 0;
    PortEndpoint endpoint;
    QlConfig config;                            // connectTimeoutMs; the answer time-out is below
    // Atomic because QLSetOption changes it without the channel lock while requests read it.
    std::atomic<std::int32_t> answerTimeoutMs{3000};
    SOCKET udp = INVALID_SOCKET;                // network kind: datagrams need no lock
    SRWLOCK lock = SRWLOCK_INIT;                // guards link and leftover
    std::unique_ptr<LinkClient> link;
    lx9::Bytes leftover;  // reply bytes that did not fit the caller's buffer
    // Set by QLReceiveCancel and consumed by TakeCancel, both with interlocked exchanges, so
    // neither needs a lock.
    volatile LONG cancel = 0;

    ~Channel() {
        if (udp != INVALID_SOCKET) closesocket(udp);
    }
    // The network kind always offers status, and the local kind only on a local endpoint, matching
    // the flags OfferedChannels reports.
    bool OffersStatus() const { return kind == kQlChannelNetwork || !endpoint.network; }
};

// Holds a channel's lock for one request.
class ChannelLock {
public:
    // SRW locks are not recursive. Code that holds this lock must not take it again; EnsureLink is
    // called with it held and takes no lock itself.
    explicit ChannelLock(Channel& channel) : lock_(channel.lock) { AcquireSRWLockExclusive(&lock_); }
    ~ChannelLock() { ReleaseSRWLockExclusive(&lock_); }
    ChannelLock(const ChannelLock&) = delete;
    ChannelLock& operator=(const ChannelLock&) = delete;

private:
    SRWLOCK& lock_;
};

// Set in DllMain so that ConfigText can find the library's own path.
HMODULE g_module = nullptr;
CRITICAL_SECTION g_lock;
qlapi::InitCount g_init;  // under g_lock
// Open channels by handle; guarded by g_lock.
std::map<std::int32_t, std::shared_ptr<Channel>> g_channels;
// Next handle to give out. It wraps from 0x7FFFFFFF back to 1, so handles stay positive, apart
// from the negative error codes.
std::int32_t g_nextHandle = 1;

// Holds g_lock, which guards both the channel table and the init count.
class Lock {
public:
    Lock() { EnterCriticalSection(&g_lock); }
    ~Lock() { LeaveCriticalSection(&g_lock); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

// Reads QLAPI.ini from the library's own folder. A path that can't be read or a missing file gives
// empty text, so every port lookup fails and the default time-outs apply.
std::string ConfigText() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(g_module, path, MAX_PATH);
    // An n of MAX_PATH means the path was cut short.
    if (n == 0 || n >= MAX_PATH) return {};
    std::string file(path, n);
    const std::size_t slash = file.find_last_of("\\/");
    file = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + "QLAPI.ini";
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The printer's port(s) from the spooler, then the first one QLAPI.ini knows.
std::int32_t ResolvePrinter(const char* printer, PortEndpoint& endpoint, QlConfig& config) {
    if (printer == nullptr || *printer == '\0') return kQlErrorArgument;
    HANDLE handle = nullptr;
    if (!OpenPrinterA(const_cast<char*>(printer), &handle, nullptr)) return kQlErrorNoPort;
    // Level 5 has the ports and costs the spooler about half of what level 2 does; the
    // buffer is asked for again only when the first one was too small.
    std::vector<BYTE> info(1024);
    DWORD needed = 0;
    BOOL got = GetPrinterA(handle, 5, info.data(), static_cast<DWORD>(info.size()), &needed);
    // Retries once with the size the spooler asked for.
    if (!got && GetLastError() == ERROR_INSUFFICIENT_BUFFER && needed > info.size()) {
        info.resize(needed);
        got = GetPrinterA(handle, 5, info.data(), needed, &needed);
    }
    std::string ports;
    if (got) {
        const auto* p5 = reinterpret_cast<const PRINTER_INFO_5A*>(info.data());
        if (p5->pPortName != nullptr) ports = p5->pPortName;
    }
    ClosePrinter(handle);
    const std::string ini = ConfigText();
    // Options are read even when no port matches; the ini file is read again on every call.
    config = qlapi::ReadOptions(ini);
    std::size_t start = 0;
    // Walks the comma-separated port list in order, trimming spaces. For example, 'LPT1:, LX9NET:'
    // tries LPT1: first and then LX9NET:.
    while (start <= ports.size()) {
        std::size_t end = ports.find(',', start);
        if (end == std::string::npos) end = ports.size();
        std::string port = ports.substr(start, end - start);
        port.erase(0, port.find_first_not_of(' '));
        port.erase(port.find_last_not_of(' ') + 1);
        if (auto found = qlapi::FindPort(ini, port)) {
            endpoint = *found;
            return kQlOk;
        }
        start = end + 1;
    }
    return kQlErrorNoPort;
}

// Fills at most two records, so records must have room for two; the network kind comes first when
// the endpoint is networked. QLOpenChannel checks the requested kind against these same records.
std::size_t OfferedChannels(const PortEndpoint& endpoint, QlChannelRecord* records) {
    if (endpoint.network) {
        records[0] = {kQlChannelNetwork, kFlagsFull};
        records[1] = {kQlChannelLocal, kFlagsNoStatus};
        return 2;
    }
    records[0] = {kQlChannelLocal, kFlagsFull};
    return 1;
}

bool Initialised() {
    Lock lock;
    return g_init.Active();
}

// Returns a shared owner, so the channel outlives its removal from the table while the caller uses
// it; null for an unknown handle.
std::shared_ptr<Channel> FindChannel(std::int32_t handle) {
    Lock lock;
    const auto it = g_channels.find(handle);
    return it == g_channels.end() ? nullptr : it->second;
}

// Under the channel's lock (or before the channel is shared).
std::int32_t EnsureLink(Channel& channel) {
    // Reuses the kept connection unless it was dropped or the printer closed it; otherwise it
    // connects afresh, and the assignment below destroys the old LinkClient and its socket.
    if (channel.link && channel.link->Usable() && !channel.link->PeerClosed()) return kQlOk;
    std::int32_t error = kQlOk;
    const SOCKET s = qlapi::ConnectTcp(channel.endpoint.host, channel.endpoint.linkPort, channel.config.connectTimeoutMs, error);
    // A connect time-out is reported as kQlErrorConnect, the same code as an unreachable endpoint.
    if (s == INVALID_SOCKET) return error == kQlErrorTimeout ? kQlErrorConnect : error;
    channel.link = std::make_unique<LinkClient>(s);
    return kQlOk;
}

// Hands out as much of the leftover reply as fits and keeps the rest for the next QLReceive. For
// example, 100 bytes left and a 64-byte buffer give 64 now and 36 next time. The count is both
// returned and written to *size.
std::int32_t TakeLeftover(Channel& channel, unsigned char* buffer, std::uint32_t* size) {
    const std::size_t n = std::min<std::size_t>(channel.leftover.size(), *size);
    std::memcpy(buffer, channel.leftover.data(), n);
    channel.leftover.erase(channel.leftover.begin(), channel.leftover.begin() + static_cast<std::ptrdiff_t>(n));
    *size = static_cast<std::uint32_t>(n);
    return static_cast<std::int32_t>(n);
}

// A QLReceiveCancel since the last look: answered once, then cleared.
bool TakeCancel(Channel& channel) { return InterlockedExchange(&channel.cancel, 0) != 0; }

// Polls in slices of at most 100 ms, so a QLReceiveCancel is noticed within about one slice; a
// wait of 0 still polls once. Returns the datagram length, 0 when nothing came by the deadline, or
// an error.
std::int32_t ReceiveDatagram(Channel& channel, unsigned char* buffer, std::uint32_t* size, std::uint32_t wait) {
    const std::uint64_t deadline = qlapi::NowMs() + wait;
    for (;;) {
        if (TakeCancel(channel)) return kQlErrorCancelled;
        const std::uint64_t now = qlapi::NowMs();
        const int slice = static_cast<int>(std::min<std::uint64_t>(deadline > now ? deadline - now : 0, 100));
        const int ready = qlapi::WaitReadable(channel.udp, slice);
        if (ready < 0) return kQlErrorClosed;
        if (ready > 0) {
            const int n = recv(channel.udp, reinterpret_cast<char*>(buffer), static_cast<int>(*size), 0);
            if (n >= 0) {
                *size = static_cast<std::uint32_t>(n);
                return n;
            }
            const int error = WSAGetLastError();
            // Winsock discards the part of the datagram beyond the buffer.
            if (error == WSAEMSGSIZE) return static_cast<std::int32_t>(*size);  // cut to the caller's buffer
            if (error != WSAEWOULDBLOCK) return kQlErrorClosed;  // e.g. nobody listens on the port
        }
        if (qlapi::NowMs() >= deadline) return 0;
    }
}

// Asks the printer for reply bytes with a kReceive request under the channel lock. It releases the
// lock before sleeping between polls, so sends and status calls can interleave. Leftover bytes
// from an earlier reply are served first without touching the connection. A request time-out
// counts as 0 bytes, not an error.
std::int32_t ReceiveLink(Channel& channel, unsigned char* buffer, std::uint32_t* size, std::uint32_t wait) {
    const std::uint64_t deadline = qlapi::NowMs() + wait;
    for (;;) {
        int left = 0;
        {
            ChannelLock lock(channel);
            if (!channel.leftover.empty()) return TakeLeftover(channel, buffer, size);
            if (TakeCancel(channel)) return kQlErrorCancelled;
            const std::int32_t linked = EnsureLink(channel);
            if (linked != kQlOk) return linked;
            const std::uint64_t now = qlapi::NowMs();
            left = static_cast<int>(deadline > now ? deadline - now : 0);
            lx9::Bytes answer;
            // Each request waits at least 100 ms, so a nearly spent wait still gives the printer
            // time to answer; e.g. 30 ms left still waits up to 100.
            const std::int32_t rc = channel.link->Request(lx9::link::kReceive, {}, true, std::max(left, 100), answer);
            if (rc == kQlErrorTimeout) return 0;
            if (rc != kQlOk) return rc;
            if (!answer.empty()) {
                channel.leftover = std::move(answer);
                return TakeLeftover(channel, buffer, size);
            }
        }
        if (qlapi::NowMs() >= deadline) return 0;
        // Sleeps for the smaller of 50 ms and the time left before the request; with a short wait
        // this can be 0.
        Sleep(static_cast<DWORD>(std::min(left, kReceivePollMs)));
    }
}

}  // namespace

extern "C" {

// The critical section lives as long as the library stays loaded, so every entry point can use
// g_lock. Thread attach and detach calls are switched off because nothing here handles them.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        InitializeCriticalSection(&g_lock);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        DeleteCriticalSection(&g_lock);
    }
    return TRUE;
}

std::int32_t QLInitialize() {
    Lock lock;
    // Only the first of nested calls starts Winsock. If that start fails it is taken back, so the
    // next call tries again.
    if (!g_init.Enter()) return kQlOk;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        g_init.Undo();
        return kQlErrorConnect;
    }
    return kQlOk;
}

// Undoes one QLInitialize; the last one closes every channel and stops Winsock.
std::int32_t QLRelease() {
    Lock lock;
    // A call that is not the last, or has no matching QLInitialize, succeeds without doing
    // anything.
    if (g_init.Leave() != qlapi::InitCount::Release::Last) return kQlOk;
    g_channels.clear();  // a channel still in use by a call on another thread closes when that call ends
    WSACleanup();
    return kQlOk;
}

// Uses a fresh TCP connection per call, closed when link goes out of scope, not a channel's kept
// one. The answer is copied with a terminating NUL. On success *size is the length without the
// NUL, while kQlBufferNeeded reports it with the NUL: an 11-byte ID needs 12 and then returns size
// 11.
std::int32_t QLGetDeviceID(std::int32_t, const char* printer, char* buffer, std::uint32_t* size) {
    if (!Initialised()) return kQlErrorNotInitialized;
    if (buffer == nullptr || size == nullptr || *size == 0) return kQlErrorArgument;
    PortEndpoint endpoint;
    QlConfig config;
    const std::int32_t resolved = ResolvePrinter(printer, endpoint, config);
    if (resolved != kQlOk) return resolved;
    std::int32_t error = kQlOk;
    const SOCKET s = qlapi::ConnectTcp(endpoint.host, endpoint.linkPort, config.connectTimeoutMs, error);
    // Every connect failure, time-out included, becomes kQlErrorConnect.
    if (s == INVALID_SOCKET) return kQlErrorConnect;
    LinkClient link(s);
    lx9::Bytes answer;
    const std::int32_t rc = link.Request(lx9::link::kGetDeviceId, {}, true, config.answerTimeoutMs, answer);
    if (rc != kQlOk) return rc;
    if (answer.size() + 1 > *size) {
        *size = static_cast<std::uint32_t>(answer.size() + 1);
        return kQlBufferNeeded;
    }
    std::memcpy(buffer, answer.data(), answer.size());
    buffer[answer.size()] = '\0';
    *size = static_cast<std::uint32_t>(answer.size());
    return kQlOk;
}

// On success returns the number of records. With no buffer, or too small a size, it only reports
// the bytes needed: 16 for a network port, 8 for a local one.
std::int32_t QLGetAvailableChannel(std::int32_t, const char* printer, void* buffer, std::uint32_t* size) {
    if (!Initialised()) return kQlErrorNotInitialized;
    if (size == nullptr) return kQlErrorArgument;
    PortEndpoint endpoint;
    QlConfig config;
    const std::int32_t resolved = ResolvePrinter(printer, endpoint, config);
    if (resolved != kQlOk) return resolved;
    QlChannelRecord records[2] = {};
    const std::size_t count = OfferedChannels(endpoint, records);
    const auto needed = static_cast<std::uint32_t>(count * sizeof(QlChannelRecord));
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return kQlBufferNeeded;
    }
    std::memcpy(buffer, records, needed);
    *size = needed;
    return static_cast<std::int32_t>(count);
}

// Resolves the printer, checks the kind and opens the socket before taking g_lock, so a slow
// connect does not block other threads.
std::int32_t QLOpenChannel(std::int32_t, const char* printer, std::uint32_t kind) {
    if (!Initialised()) return kQlErrorNotInitialized;
    auto channel = std::make_shared<Channel>();
    const std::int32_t resolved = ResolvePrinter(printer, channel->endpoint, channel->config);
    if (resolved != kQlOk) return resolved;
    // The per-channel time-out starts at the ini value; QLSetOption may change it later.
    channel->answerTimeoutMs = channel->config.answerTimeoutMs;
    QlChannelRecord records[2] = {};
    const std::size_t count = OfferedChannels(channel->endpoint, records);
    if (std::none_of(records, records + count, [kind](const QlChannelRecord& r) { return r.kind == kind; }))
        return kQlErrorUnsupported;
    channel->kind = kind;
    std::int32_t error = kQlOk;
    if (kind == kQlChannelNetwork) {
        channel->udp = qlapi::OpenUdp(channel->endpoint.host, channel->endpoint.snmpPort, error);
        if (channel->udp == INVALID_SOCKET) return error;
    } else {
        error = EnsureLink(*channel);
        if (error != kQlOk) return error;
    }
    Lock lock;
    // If QLRelease ran meanwhile, the new channel is destroyed here along with its socket.
    if (!g_init.Active()) return kQlErrorNotInitialized;  // released meanwhile
    const std::int32_t handle = g_nextHandle;
    g_nextHandle = g_nextHandle >= 0x7FFFFFFF ? 1 : g_nextHandle + 1;
    g_channels[handle] = std::move(channel);
    return handle;
}

// Removes the channel under g_lock. The channel is destroyed only when the local shared_ptr goes
// out of scope after the lock is released, or later if another call still holds it, so sockets
// never close under the table lock.
std::int32_t QLCloseChannel(std::int32_t handle) {
    std::shared_ptr<Channel> channel;
    {
        Lock lock;
        const auto it = g_channels.find(handle);
        if (it == g_channels.end()) return kQlErrorArgument;
        channel = std::move(it->second);
        g_channels.erase(it);
    }
    return kQlOk;
}

// Takes only option 1, the answer time-out, as a 4-byte value of at least 1 ms. It applies from
// the next request on the channel.
std::int32_t QLSetOption(std::int32_t handle, std::int32_t option, void* value, std::uint32_t size) {
    const auto channel = FindChannel(handle);
    if (!channel) return kQlErrorArgument;
    if (option != kOptionAnswerTimeout || value == nullptr || size != sizeof(std::int32_t)) return kQlErrorUnsupported;
    std::int32_t ms = 0;
    std::memcpy(&ms, value, sizeof ms);
    if (ms < 1) return kQlErrorArgument;
    channel->answerTimeoutMs = ms;
    return kQlOk;
}

std::int32_t QLGetOption(std::int32_t handle, std::int32_t option, void* value, std::uint32_t* size) {
    const auto channel = FindChannel(handle);
    if (!channel) return kQlErrorArgument;
    if (option != kOptionAnswerTimeout || value == nullptr || size == nullptr) return kQlErrorUnsupported;
    if (*size < sizeof(std::int32_t)) {
        *size = sizeof(std::int32_t);
        return kQlBufferNeeded;
    }
    const std::int32_t ms = channel->answerTimeoutMs;
    std::memcpy(value, &ms, sizeof ms);
    *size = sizeof ms;
    return kQlOk;
}

// Only sets a flag. The receive in progress, or else the next one, sees it at its next poll and
// returns kQlErrorCancelled.
std::int32_t QLReceiveCancel(std::int32_t handle) {
    const auto channel = FindChannel(handle);
    if (!channel) return kQlErrorArgument;
    InterlockedExchange(&channel->cancel, 1);
    return kQlOk;
}

std::int32_t QLGetStatus(std::int32_t handle, unsigned char* buffer, std::uint32_t* size) {
    const auto channel = FindChannel(handle);
    if (!channel || buffer == nullptr || size == nullptr || *size == 0) return kQlErrorArgument;
    // Refuses channels whose record lacks the status flag.
    if (!channel->OffersStatus()) return kQlErrorUnsupported;
    lx9::Bytes answer;
    {
        ChannelLock lock(*channel);
        const std::int32_t linked = EnsureLink(*channel);
        if (linked != kQlOk) return linked;
        const std::int32_t rc = channel->link->Request(lx9::link::kGetStatus, {}, true, channel->answerTimeoutMs, answer);
        if (rc != kQlOk) return rc;
    }
    // An empty status answer is reported as a time-out. A longer one is cut to the caller's
    // buffer, and the count of copied bytes is returned.
    if (answer.empty()) return kQlErrorTimeout;
    const std::size_t n = std::min<std::size_t>(answer.size(), *size);
    std::memcpy(buffer, answer.data(), n);
    *size = static_cast<std::uint32_t>(n);
    return static_cast<std::int32_t>(n);
}

// On the network kind this is one datagram without a lock, and it succeeds only when every byte
// went out. On the link kind it is a kSend request that waits for no answer, so success means the
// frame was sent, not that the printer acted on it.
std::int32_t QLSend(std::int32_t handle, const unsigned char* bytes, std::uint32_t count) {
    const auto channel = FindChannel(handle);
    // Caps one call at 60000 bytes, below the largest UDP datagram.
    if (!channel || bytes == nullptr || count == 0 || count > 60000) return kQlErrorArgument;
    if (channel->kind == kQlChannelNetwork) {
        const int n = send(channel->udp, reinterpret_cast<const char*>(bytes), static_cast<int>(count), 0);
        return n == static_cast<int>(count) ? n : kQlErrorClosed;
    }
    ChannelLock lock(*channel);
    const std::int32_t linked = EnsureLink(*channel);
    if (linked != kQlOk) return linked;
    channel->leftover.clear();  // a new request makes an unread old reply stale
    lx9::Bytes none;
    const std::int32_t rc = channel->link->Request(lx9::link::kSend, lx9::ByteView(bytes, count), false,
                                                   channel->answerTimeoutMs, none);
    return rc == kQlOk ? static_cast<std::int32_t>(count) : rc;
}

// Dispatches by channel kind; wait is in milliseconds and bounds the whole call.
std::int32_t QLReceive(std::int32_t handle, unsigned char* buffer, std::uint32_t* size, std::uint32_t wait) {
    const auto channel = FindChannel(handle);
    if (!channel || buffer == nullptr || size == nullptr || *size == 0) return kQlErrorArgument;
    return channel->kind == kQlChannelNetwork ? ReceiveDatagram(*channel, buffer, size, wait)
                                              : ReceiveLink(*channel, buffer, size, wait);
}

}  // extern "C"

// The exported functions must keep the types the program binds.
static_assert(std::is_same_v<decltype(&QLInitialize), QLInitializeFn>);
static_assert(std::is_same_v<decltype(&QLRelease), QLReleaseFn>);
static_assert(std::is_same_v<decltype(&QLGetDeviceID), QLGetDeviceIDFn>);
static_assert(std::is_same_v<decltype(&QLGetAvailableChannel), QLGetAvailableChannelFn>);
static_assert(std::is_same_v<decltype(&QLOpenChannel), QLOpenChannelFn>);
static_assert(std::is_same_v<decltype(&QLCloseChannel), QLCloseChannelFn>);
static_assert(std::is_same_v<decltype(&QLSetOption), QLSetOptionFn>);
static_assert(std::is_same_v<decltype(&QLGetOption), QLGetOptionFn>);
static_assert(std::is_same_v<decltype(&QLReceiveCancel), QLReceiveCancelFn>);
static_assert(std::is_same_v<decltype(&QLGetStatus), QLGetStatusFn>);
static_assert(std::is_same_v<decltype(&QLSend), QLSendFn>);
static_assert(std::is_same_v<decltype(&QLReceive), QLReceiveFn>);
