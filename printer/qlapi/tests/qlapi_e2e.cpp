// End-to-end check of the printer side under Wine: the installed printers, raw
// documents through the spooler ports, GDI printing through the PostScript driver,
// and QLAPI.DLL talking to the virtual printers over both channel kinds.
//
//   qlapi_e2e.exe check NET_PRINTER LOCAL_PRINTER OFFICE_PRINTER
//   qlapi_e2e.exe silent PRINTER        (the printer has been told to stay silent)
//
// Prints "SPOOLED <printer>|<hex>" and "GDI <printer>|<document>" lines that the
// calling script looks for in the printers' logs; exit code 0 only when all checks passed.
#include "lx9/QlApi.h"
#include "SnmpCodec.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++g_failures;
    std::fflush(stdout);
}

struct Api {
    HMODULE module = nullptr;
    QLInitializeFn initialize = nullptr;
    QLReleaseFn release = nullptr;
    QLGetDeviceIDFn deviceId = nullptr;
    QLGetAvailableChannelFn channels = nullptr;
    QLOpenChannelFn open = nullptr;
    QLCloseChannelFn close = nullptr;
    QLSetOptionFn setOption = nullptr;
    QLGetOptionFn getOption = nullptr;
    QLReceiveCancelFn cancel = nullptr;
    QLGetStatusFn status = nullptr;
    QLSendFn send = nullptr;
    QLReceiveFn receive = nullptr;

    template <typename T>
    bool Bind(T& slot, const char* name) {
        slot = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
        return slot != nullptr;
    }
    bool Load() {
        module = LoadLibraryA("QLAPI.DLL");
        if (module == nullptr) return false;
        return Bind(initialize, "QLInitialize") && Bind(release, "QLRelease") && Bind(deviceId, "QLGetDeviceID") &&
               Bind(channels, "QLGetAvailableChannel") && Bind(open, "QLOpenChannel") && Bind(close, "QLCloseChannel") &&
               Bind(setOption, "QLSetOption") && Bind(getOption, "QLGetOption") && Bind(cancel, "QLReceiveCancel") &&
               Bind(status, "QLGetStatus") && Bind(send, "QLSend") && Bind(receive, "QLReceive");
    }
};

std::vector<PRINTER_INFO_2A> g_printerInfo;
std::vector<BYTE> g_printerBuffer;

const PRINTER_INFO_2A* FindPrinter(const std::string& name) {
    for (const PRINTER_INFO_2A& p : g_printerInfo)
        if (p.pPrinterName && name == p.pPrinterName) return &p;
    return nullptr;
}

void EnumerateLocalPrinters() {
    DWORD needed = 0, count = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    g_printerBuffer.assign(needed ? needed : 1, 0);
    if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, g_printerBuffer.data(), needed, &needed, &count)) count = 0;
    const auto* list = reinterpret_cast<const PRINTER_INFO_2A*>(g_printerBuffer.data());
    g_printerInfo.assign(list, list + count);
    for (const PRINTER_INFO_2A& p : g_printerInfo)
        std::printf("printer \"%s\" driver \"%s\" port \"%s\"\n", p.pPrinterName, p.pDriverName, p.pPortName);
}

std::string Hex(const std::vector<unsigned char>& bytes) {
    std::string out;
    char buf[3];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

bool SpoolRaw(const std::string& printer, const std::vector<unsigned char>& bytes) {
    HANDLE handle = nullptr;
    if (!OpenPrinterA(const_cast<char*>(printer.c_str()), &handle, nullptr)) return false;
    DOC_INFO_1A doc{const_cast<char*>("TRLW Command"), nullptr, nullptr};
    bool ok = false;
    if (StartDocPrinterA(handle, 1, reinterpret_cast<BYTE*>(&doc)) != 0) {
        DWORD written = 0;
        if (StartPagePrinter(handle)) {
            ok = WritePrinter(handle, const_cast<unsigned char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written) &&
                 written == bytes.size();
            EndPagePrinter(handle);
        }
        EndDocPrinter(handle);
    }
    ClosePrinter(handle);
    std::printf("SPOOLED %s|%s\n", printer.c_str(), Hex(bytes).c_str());
    return ok;
}

bool PrintGdiPage(const std::string& printer, const char* document) {
    HDC dc = CreateDCA(nullptr, printer.c_str(), nullptr, nullptr);
    if (dc == nullptr) return false;
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = document;
    bool ok = StartDocA(dc, &doc) > 0 && StartPage(dc) > 0;
    if (ok) {
        const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        std::printf("GDI %s|%s dpi=%d page=%dx%d\n", printer.c_str(), document, dpi, GetDeviceCaps(dc, HORZRES),
                    GetDeviceCaps(dc, VERTRES));
        Rectangle(dc, dpi / 2, dpi / 2, dpi * 6, dpi * 3);
        const char* text = "Calder LX9 test page";
        TextOutA(dc, dpi, dpi, text, static_cast<int>(std::strlen(text)));
        ok = EndPage(dc) > 0 && EndDoc(dc) > 0;
    }
    DeleteDC(dc);
    return ok;
}

std::vector<unsigned char> Bytes(std::initializer_list<int> values) {
    std::vector<unsigned char> out;
    for (int v : values) out.push_back(static_cast<unsigned char>(v));
    return out;
}

const std::vector<unsigned char> kEnter = Bytes({0x1B, 0x40, 0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'});
const std::vector<unsigned char> kVi = Bytes({'V', 'I', 0x02, 0x00, 0x01, 0x00});

std::vector<unsigned char> Stream(const std::vector<unsigned char>& command, bool endOfJob) {
    std::vector<unsigned char> out = kEnter;
    out.insert(out.end(), command.begin(), command.end());
    const auto exit = Bytes({0x1B, 0x00, 0x00, 0x00});
    out.insert(out.end(), exit.begin(), exit.end());
    if (endOfJob) {
        const auto tail = Bytes({0x0D, 0x0A, 0x0C, 0x1B, 0x40});
        out.insert(out.end(), tail.begin(), tail.end());
    }
    return out;
}

// Reply text after the marker, up to the first ';'.
std::string ReplyAfterMarker(const unsigned char* buffer, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(buffer), size);
    const std::size_t at = text.find(lx9::kReplyMarker);
    if (at == std::string::npos) return {};
    const std::string rest = text.substr(at + lx9::kReplyMarker.size());
    return rest.substr(0, rest.find(';'));
}

bool StatusIsReady(const unsigned char* buffer, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(buffer), size);
    const std::size_t crlf = text.find("\r\n");
    if (crlf == std::string::npos || crlf + 4 > size) return false;
    const unsigned char* block = buffer + crlf + 2;
    const std::size_t length = static_cast<std::size_t>(block[0] | (block[1] << 8));
    for (std::size_t pos = 2; pos - 2 < length && pos + 2 < size - crlf - 2; pos += block[pos + 1] + 2u)
        if (block[pos] == 1) return block[pos + 2] == 4;
    return false;
}

std::vector<QlChannelRecord> Channels(Api& api, const std::string& printer) {
    std::uint32_t size = 0;
    const std::int32_t first = api.channels(1, printer.c_str(), nullptr, &size);
    Check(first == kQlBufferNeeded && size > 0, printer + ": channel list asks for a buffer (" + std::to_string(first) + ")");
    std::vector<unsigned char> buffer(size + 1);
    const std::int32_t count = api.channels(1, printer.c_str(), buffer.data(), &size);
    std::vector<QlChannelRecord> records;
    for (std::int32_t i = 0; i < count; ++i) {
        QlChannelRecord r{};
        std::memcpy(&r, buffer.data() + 8 * i, 8);
        records.push_back(r);
        std::printf("  channel kind 0x%08x flags %u\n", r.kind, r.flags);
    }
    return records;
}

std::string Exchange(Api& api, std::int32_t handle, std::uint32_t kind, const std::vector<unsigned char>& command) {
    std::vector<unsigned char> packet = command;
    if (kind == kQlChannelNetwork) packet = lx9::EncodeTunnelRequest(lx9::kDefaultCommunity, command);
    const std::int32_t sent = api.send(handle, packet.data(), static_cast<std::uint32_t>(packet.size()));
    if (sent <= 0) return "<send " + std::to_string(sent) + ">";
    for (int round = 0; round < 3; ++round) {
        unsigned char reply[512] = {};
        std::uint32_t size = sizeof reply;
        const std::int32_t got = api.receive(handle, reply, &size, 10000);
        if (got < 0) return "<receive " + std::to_string(got) + ">";
        if (got > 0) return ReplyAfterMarker(reply, size);
    }
    return "<nothing>";
}

// Several threads ask for the status on one channel at once: every answer must be a
// whole status reply (the channel's connection is used by one request at a time).
struct StatusHammer {
    Api* api;
    std::int32_t handle;
    int good = 0;
    int bad = 0;
};

DWORD WINAPI HammerStatus(LPVOID parameter) {
    auto* h = static_cast<StatusHammer*>(parameter);
    for (int i = 0; i < 40; ++i) {
        unsigned char status[256] = {};
        std::uint32_t size = sizeof status;
        const std::int32_t got = h->api->status(h->handle, status, &size);
        if (got > 10 && std::memcmp(status, "@BDC ST2\r\n", 10) == 0) ++h->good;
        else ++h->bad;
    }
    return 0;
}

void CheckThreadsShareAChannel(Api& api, const std::string& label, std::int32_t handle) {
    StatusHammer hammers[3] = {{&api, handle}, {&api, handle}, {&api, handle}};
    HANDLE threads[3] = {};
    for (int i = 0; i < 3; ++i) threads[i] = CreateThread(nullptr, 0, HammerStatus, &hammers[i], 0, nullptr);
    WaitForMultipleObjects(3, threads, TRUE, 60000);
    int good = 0, bad = 0;
    for (int i = 0; i < 3; ++i) {
        CloseHandle(threads[i]);
        good += hammers[i].good;
        bad += hammers[i].bad;
    }
    Check(good == 120 && bad == 0, label + ": three threads on one channel get whole status replies (" +
                                       std::to_string(good) + " good, " + std::to_string(bad) + " bad)");
}

void CheckPrinterLink(Api& api, const std::string& printer, bool network) {
    char id[256] = {};
    std::uint32_t idSize = sizeof id;
    const std::int32_t idResult = api.deviceId(1, printer.c_str(), id, &idSize);
    Check(idResult == 0 && std::strstr(id, "DES:ZELKA Calder LX9;") != nullptr, printer + ": device ID " + id);

    const auto records = Channels(api, printer);
    if (network) {
        Check(records.size() == 2 && records[0].kind == kQlChannelNetwork && records[0].flags == 7 &&
                  records[1].kind == kQlChannelLocal && records[1].flags == 3,
              printer + ": network port offers kind 4 (7) and the local kind (3)");
    } else {
        Check(records.size() == 1 && records[0].kind == kQlChannelLocal && records[0].flags == 7,
              printer + ": local port offers the local kind (7)");
    }
    for (const QlChannelRecord& record : records) {
        const std::string label = printer + " kind " + std::to_string(record.kind);
        const std::int32_t handle = api.open(1, printer.c_str(), record.kind);
        Check(handle > 0, label + ": open " + std::to_string(handle));
        if (handle <= 0) continue;
        unsigned char status[256] = {};
        std::uint32_t statusSize = sizeof status;
        std::int32_t statusResult = api.status(handle, status, &statusSize);
        if ((record.flags & 4) != 0) {
            // The printer is still busy with the documents just spooled: ask until it is ready.
            for (int poll = 0; poll < 40 && statusResult > 0 && !StatusIsReady(status, statusSize); ++poll) {
                Sleep(250);
                std::memset(status, 0, sizeof status);
                statusSize = sizeof status;
                statusResult = api.status(handle, status, &statusSize);
            }
            Check(statusResult > 0 && StatusIsReady(status, statusSize), label + ": status ready (" + std::to_string(statusResult) + ")");
            if (record.kind == kQlChannelLocal) CheckThreadsShareAChannel(api, label, handle);
        } else
            Check(statusResult < 0, label + ": no status on this kind (" + std::to_string(statusResult) + ")");
        const std::string reply = Exchange(api, handle, record.kind, kVi);
        Check(reply.rfind("VI:00", 0) == 0, label + ": VI answered \"" + reply + "\"");
        api.close(handle);
    }
}

int RunCheck(const std::string& net, const std::string& local, const std::string& office) {
    EnumerateLocalPrinters();
    const PRINTER_INFO_2A* n = FindPrinter(net);
    const PRINTER_INFO_2A* l = FindPrinter(local);
    const PRINTER_INFO_2A* o = FindPrinter(office);
    Check(n && std::strcmp(n->pDriverName, "ZELKA Calder LX9") == 0 && std::strcmp(n->pPortName, "LX9NET:") == 0,
          "network printer installed");
    Check(l && std::strcmp(l->pDriverName, "ZELKA Calder LX9") == 0 && std::strcmp(l->pPortName, "LX9USB:") == 0,
          "local printer installed");
    Check(o && std::strcmp(o->pDriverName, "ZELKA Calder LX9") != 0, "office printer of another driver installed");

    // Nozzle check to one printer, status sheet to the other.
    Check(SpoolRaw(net, Stream(Bytes({'N', 'C', 2, 0, 0, 0, 'V', 'I', 2, 0, 0, 1}), true)), net + ": raw document spooled");
    Check(SpoolRaw(local, Stream(Bytes({'S', 'S', 2, 0, 0, 1}), true)), local + ": raw document spooled");
    Check(PrintGdiPage(net, "TRLW GDI Test"), net + ": GDI page printed");

    Api api;
    Check(api.Load(), "QLAPI.DLL loaded with its 12 entry points");
    if (api.module == nullptr || api.initialize == nullptr) return 1;
    Check(api.initialize() == 0, "QLInitialize");
    CheckPrinterLink(api, net, true);
    CheckPrinterLink(api, local, false);
    std::uint32_t size = 0;
    Check(api.channels(1, office.c_str(), nullptr, &size) < 0 || size == 0, "office printer has no link channel");
    Check(api.channels(1, "No Such Printer", nullptr, &size) == kQlErrorNoPort, "unknown printer is refused");

    // Another user of the library initialises and releases it: each QLRelease undoes one
    // QLInitialize, so the first user's channel stays open and the library usable.
    const std::int32_t handle = api.open(1, local.c_str(), kQlChannelLocal);
    Check(api.initialize() == 0 && api.release() == 0, "a second QLInitialize and its QLRelease");
    unsigned char status[256] = {};
    std::uint32_t statusSize = sizeof status;
    Check(handle > 0 && api.status(handle, status, &statusSize) > 0, "the channel opened before stays open");
    size = 0;
    Check(api.channels(1, local.c_str(), nullptr, &size) == kQlBufferNeeded, "the library stays initialised");
    Check(api.release() == 0, "QLRelease");
    size = 0;
    Check(api.channels(1, local.c_str(), nullptr, &size) == kQlErrorNotInitialized, "after the last QLRelease calls are refused");
    statusSize = sizeof status;
    Check(api.status(handle, status, &statusSize) == kQlErrorArgument, "after the last QLRelease the channel is closed");
    return g_failures == 0 ? 0 : 1;
}

// The printer answers nothing: every call must come back within its time bound.
int RunSilent(const std::string& printer) {
    Api api;
    if (!api.Load() || api.initialize() != 0) return 1;
    for (const QlChannelRecord& record : Channels(api, printer)) {
        const std::int32_t handle = api.open(1, printer.c_str(), record.kind);
        if (handle <= 0) continue;
        const ULONGLONG start = GetTickCount64();
        unsigned char buffer[512] = {};
        std::uint32_t size = sizeof buffer;
        const std::int32_t statusResult = (record.flags & 4) ? api.status(handle, buffer, &size) : -1;
        const ULONGLONG afterStatus = GetTickCount64();
        const auto packet = record.kind == kQlChannelNetwork ? lx9::EncodeTunnelRequest(lx9::kDefaultCommunity, kVi) : kVi;
        api.send(handle, packet.data(), static_cast<std::uint32_t>(packet.size()));
        size = sizeof buffer;
        const std::int32_t got = api.receive(handle, buffer, &size, 1500);
        const ULONGLONG end = GetTickCount64();
        const std::string label = printer + " kind " + std::to_string(record.kind);
        Check(statusResult <= 0 && afterStatus - start < 6000, label + ": silent status fails in time (" +
                                                                   std::to_string(afterStatus - start) + " ms)");
        Check(got == 0 && end - afterStatus >= 1400 && end - afterStatus < 3000,
              label + ": silent receive gives 0 after the wait (" + std::to_string(end - afterStatus) + " ms)");
        api.close(handle);
    }
    api.release();
    return g_failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "check" && argc == 5) return RunCheck(argv[2], argv[3], argv[4]);
    if (mode == "silent" && argc == 3) return RunSilent(argv[2]);
    std::printf("usage: qlapi_e2e check NET LOCAL OFFICE | qlapi_e2e silent PRINTER\n");
    return 2;
}
