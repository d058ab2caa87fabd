/*
 * Plays the printer link library. InstallFakeLinks puts twelve QL entries into the loader's
 * QLAPI.DLL module. Each entry finds its FakePrinter either as the one printer given to
 * InstallFakeLink or, when a name map is given, by name and then by open handle. The printer's
 * fields decide each answer, while counters, sent bytes and receive waits let tests check what the
 * program did. When a printer has a clock, device ID reads and empty receives move it forward, so
 * timed waits run without real time passing.
 */
#include "fakes/FakeLinkModule.h"

#include <algorithm>
#include <cstring>

namespace trelwick::fakes {

namespace {

// The one printer it plays (InstallFakeLink).
FakePrinter* g_only = nullptr;
// With several printers: each by name, and the printer of each open handle.
std::map<std::string, FakePrinter*> g_printers;
// Filled only when several printers are installed.
std::map<std::int32_t, FakePrinter*> g_handles;
// Starts at 100 and is not reset by a new install.
std::int32_t g_nextHandle = 100;
constexpr std::int32_t kUnknownPrinter = -2;

// With one printer the name is ignored, so any name, even null, reaches it; with several, a null
// name is looked up as "".
FakePrinter* ByName(const char* name) {
    if (g_printers.empty()) return g_only;
    const auto found = g_printers.find(name ? name : "");
    return found == g_printers.end() ? nullptr : found->second;
}

FakePrinter* ByHandle(std::int32_t handle) {
    if (g_printers.empty()) return g_only;
    const auto found = g_handles.find(handle);
    return found == g_handles.end() ? nullptr : found->second;
}

std::int32_t Initialize() { return 0; }
std::int32_t Release() { return 0; }

std::int32_t GetDeviceId(std::int32_t, const char* name, char* buffer, std::uint32_t* size) {
    FakePrinter* const printer = ByName(name);
    if (!printer) return kUnknownPrinter;
    // The clock moves before the result check, so a failing read still costs its time.
    if (printer->clock) printer->clock->now += printer->deviceIdTakesMs;
    if (printer->deviceIdResult != 0) return printer->deviceIdResult;
    if (!buffer || *size == 0) return -1;
    // Unterminated: fills all *size bytes by repeating the ID and leaves *size as it was.
    if (!printer->deviceIdTerminated) {
        const std::string& id = printer->deviceId;
        for (std::uint32_t i = 0; i < *size; ++i) buffer[i] = id.empty() ? 'x' : id[i % id.size()];
        return 0;
    }
    // With "ABCDEF" and *size 4: "ABC" and a zero are written, and *size becomes 3, the length
    // without the zero.
    const std::size_t n = std::min<std::size_t>(printer->deviceId.size(), *size - 1);
    std::memcpy(buffer, printer->deviceId.data(), n);
    buffer[n] = 0;
    *size = static_cast<std::uint32_t>(n);
    return 0;
}

std::int32_t GetAvailableChannel(std::int32_t, const char* name, void* buffer, std::uint32_t* size) {
    FakePrinter* const printer = ByName(name);
    if (!printer) return kUnknownPrinter;
    const std::vector<QlChannelRecord>& channels = printer->channels;
    // A scripted answer copies as many records as fit, then returns its own size and result
    // whatever the buffer held.
    if (!printer->channelAnswers.empty()) {
        const ChannelAnswer answer = printer->channelAnswers.front();
        printer->channelAnswers.pop_front();
        if (buffer) {
            const std::size_t n = std::min<std::size_t>(channels.size(), *size / sizeof(QlChannelRecord));
            if (n > 0) std::memcpy(buffer, channels.data(), n * sizeof(QlChannelRecord));
            printer->channelRecordsCopied = n;
        }
        *size = answer.size;
        return answer.result;
    }
    const auto needed = static_cast<std::uint32_t>(channels.size() * sizeof(QlChannelRecord));
    // A null or short buffer gets the needed size and kQlBufferNeeded; a full one gets the record
    // count.
    if (!buffer || *size < needed) {
        *size = needed;
        return kQlBufferNeeded;
    }
    std::memcpy(buffer, channels.data(), needed);
    printer->channelRecordsCopied = channels.size();
    return static_cast<std::int32_t>(channels.size());
}

std::int32_t OpenChannel(std::int32_t, const char* name, std::uint32_t kind) {
    FakePrinter* const printer = ByName(name);
    if (!printer) return kUnknownPrinter;
    // The kind is kept even when the open fails; a result of 0 or below is returned without
    // counting an open.
    printer->openedKinds.push_back(kind);
    if (printer->openResult <= 0) return printer->openResult;
    ++printer->opens;
    // With one printer, openResult itself is the handle.
    if (g_printers.empty()) return printer->openResult;
    g_handles[g_nextHandle] = printer;
    return g_nextHandle++;
}

std::int32_t CloseChannel(std::int32_t handle) {
    FakePrinter* const printer = ByHandle(handle);
    if (!printer) return -1;
    ++printer->closes;
    // With one printer, any handle closes it.
    if (!g_printers.empty()) g_handles.erase(handle);
    return 0;
}

std::int32_t SetOption(std::int32_t, std::int32_t, void*, std::uint32_t) { return 0; }
std::int32_t GetOption(std::int32_t, std::int32_t, void*, std::uint32_t*) { return 0; }
std::int32_t ReceiveCancel(std::int32_t) { return 0; }

std::int32_t GetStatus(std::int32_t handle, unsigned char* buffer, std::uint32_t* size) {
    FakePrinter* const printer = ByHandle(handle);
    if (!printer) return -1;
    ++printer->statusReads;
    if (printer->statusResult != 0) return printer->statusResult;
    // status is called on every read, so a test can change the reply between reads; the reply is
    // cut to *size.
    const std::vector<unsigned char> reply = printer->status();
    const std::size_t n = std::min<std::size_t>(reply.size(), *size);
    std::memcpy(buffer, reply.data(), n);
    *size = static_cast<std::uint32_t>(n);
    return printer->statusSuccess != 0 ? printer->statusSuccess : static_cast<std::int32_t>(n);
}

std::int32_t Send(std::int32_t handle, const unsigned char* bytes, std::uint32_t count) {
    FakePrinter* const printer = ByHandle(handle);
    if (!printer) return -1;
    // The bytes are kept even when sendResult makes the send fail.
    printer->sent.emplace_back(bytes, bytes + count);
    return printer->sendResult != 0 ? printer->sendResult : static_cast<std::int32_t>(count);
}

std::int32_t Receive(std::int32_t handle, unsigned char* buffer, std::uint32_t* size, std::uint32_t wait) {
    FakePrinter* const printer = ByHandle(handle);
    if (!printer) return -1;
    ++printer->receiveCalls;
    printer->receiveWaits.push_back(wait);
    // The hook gets the 1-based call number before the queue is read.
    if (printer->beforeReceive) printer->beforeReceive(printer->receiveCalls);
    if (printer->receives.empty()) {
        // An empty queue gives 0, with the clock moved by the full wait.
        if (printer->clock) printer->clock->now += wait;
        return 0;
    }
    auto [result, bytes] = printer->receives.front();
    printer->receives.pop_front();
    const std::size_t n = std::min<std::size_t>(bytes.size(), *size);
    if (n > 0) std::memcpy(buffer, bytes.data(), n);
    // Bytes are copied whatever the result, but *size changes only for a positive one.
    if (result > 0) *size = static_cast<std::uint32_t>(n);
    return result;
}

template <typename Fn>
void* Entry(Fn fn) {
    return reinterpret_cast<void*>(fn);
}

}  // namespace

// The reply is the "@BDC ST2\r\n" header, the fields' total length as two bytes (low byte first),
// then each record as type, length byte and data. One StateRecord(4) gives fields {1,1,4} and
// length bytes 3, 0.
std::vector<unsigned char> StatusReply(const std::vector<StatusRecord>& records) {
    std::vector<unsigned char> reply = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n'};
    std::vector<unsigned char> fields;
    for (const StatusRecord& record : records) {
        fields.push_back(record.type);
        fields.push_back(static_cast<unsigned char>(record.data.size()));
        fields.insert(fields.end(), record.data.begin(), record.data.end());
    }
    reply.push_back(static_cast<unsigned char>(fields.size() & 0xFF));
    reply.push_back(static_cast<unsigned char>(fields.size() >> 8));
    reply.insert(reply.end(), fields.begin(), fields.end());
    return reply;
}

StatusRecord StateRecord(unsigned char state) { return {1, {state}}; }

StatusRecord InkRecord(const std::vector<unsigned char>& levels) {
    // Entry size 3: slot, colour code, level. The codes of an 8-ink set put 4, 5 and 8
    // at record offsets 19, 22 and 25 (the codes of entries 5, 6 and 7).
    const unsigned char codes[8] = {1, 2, 3, 6, 9, 4, 5, 8};
    // The first data byte is the entry size; a set of any size other than 8 uses codes 1, 2, 3 and
    // so on.
    std::vector<unsigned char> data = {3};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        data.push_back(static_cast<unsigned char>(i));
        data.push_back(levels.size() == 8 ? codes[i] : static_cast<unsigned char>(i + 1));
        data.push_back(levels[i]);
    }
    return {15, data};
}

// InstallFakeLinks clears g_only, so the single printer must be set after it.
void InstallFakeLink(FakeModuleLoader& loader, FakePrinter& printer) {
    InstallFakeLinks(loader, {});
    g_only = &printer;
}

// Replaces any earlier install and forgets open handles.
void InstallFakeLinks(FakeModuleLoader& loader, const std::map<std::string, FakePrinter*>& printers) {
    g_only = nullptr;
    g_printers = printers;
    g_handles.clear();
    loader.modules["QLAPI.DLL"] = {
        {"QLInitialize", Entry(&Initialize)},
        {"QLRelease", Entry(&Release)},
        {"QLGetDeviceID", Entry(&GetDeviceId)},
        {"QLGetAvailableChannel", Entry(&GetAvailableChannel)},
        {"QLOpenChannel", Entry(&OpenChannel)},
        {"QLCloseChannel", Entry(&CloseChannel)},
        {"QLSetOption", Entry(&SetOption)},
        {"QLGetOption", Entry(&GetOption)},
        {"QLReceiveCancel", Entry(&ReceiveCancel)},
        {"QLGetStatus", Entry(&GetStatus)},
        {"QLSend", Entry(&Send)},
        {"QLReceive", Entry(&Receive)},
    };
}

}  // namespace trelwick::fakes
