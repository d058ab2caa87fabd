// The program's own printer link code (LinkLibrary, CommandChannel) run
// under Wine against the virtual printers through the real QLAPI.DLL beside it.
//   link_check.exe exchange <printer> <expected kind>   commands, status and device ID
//   link_check.exe ready <printer> <0|1>                 the ready wait's answer
//   link_check.exe silent <printer>                      a printer that never answers
//   link_check.exe queue <printer>                       the job listing against the spooler's own answer
// Prints "PASS"/"FAIL" lines; exits 0 only when every check passed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "link/CommandChannel.h"
#include "link/LinkLibrary.h"
#include "win32/Win32Platform.h"

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++g_failures;
}

std::string Reply(const unsigned char* reply) { return std::string(reinterpret_cast<const char*>(reply)); }

void Exchange(const trelwick::LinkContext& context, const std::string& printer, unsigned long expectedKind) {
    trelwick::CommandChannel channel(context);
    const std::int32_t kind = channel.ChooseChannelKind(printer);
    Check(static_cast<unsigned long>(kind) == expectedKind, printer + ": channel kind " + std::to_string(kind));

    const unsigned char vi[6] = {'V', 'I', 2, 0, 1, 0};
    unsigned char reply[512] = {};
    const std::int32_t got = channel.Transact(printer, vi, sizeof vi, reply, sizeof reply, 10000);
    Check(got > 0 && Reply(reply).find("VI:00") != std::string::npos,
          printer + ": VI answered '" + Reply(reply).substr(0, 40) + "'");

    const unsigned char sn[6] = {'S', 'N', 2, 0, 1, 1};
    std::memset(reply, 0, sizeof reply);
    channel.Transact(printer, sn, sizeof sn, reply, sizeof reply, 10000);
    Check(Reply(reply).find("SN:01") != std::string::npos, printer + ": SN answered");

    const std::int32_t handle = channel.Open(printer);
    trelwick::PrinterStatus status;
    Check(handle > 0 && channel.ReadStatus(handle, status) > 0 && status.IsReady(), printer + ": status ready");
    if (handle > 0) channel.Close(handle);
    Check(channel.MatchesModel(printer, "ZELKA Calder LX9"), printer + ": device ID names the driver");
    Check(!channel.MatchesModel(printer, "zelka calder lx9"), printer + ": device ID compared exactly");
}

// What the spooler answers when asked for the job list without room, and what the
// program makes of it. The unit tests' fake spooler answers as Wine's does (FALSE, with
// nothing needed: the listing is refused), so this confirms that Wine still does, and
// that the program reads it as a list that cannot be read, never as an empty queue.
void Queue(trelwick::Spooler& spooler, const std::string& printer) {
    HANDLE raw = nullptr;
    if (!OpenPrinterA(const_cast<char*>(printer.c_str()), &raw, nullptr)) {
        Check(false, printer + ": cannot be opened");
        return;
    }
    DWORD needed = 0, returned = 0;
    SetLastError(ERROR_SUCCESS);
    const BOOL answered = EnumJobsA(raw, 0, 16, 1, nullptr, 0, &needed, &returned);
    const DWORD error = GetLastError();
    ClosePrinter(raw);
    std::printf("     the spooler answered %s, needing %lu bytes, error %lu\n", answered ? "TRUE" : "FALSE",
                static_cast<unsigned long>(needed), static_cast<unsigned long>(error));

    const trelwick::Handle handle = spooler.OpenPrinter(printer);
    Check(handle != 0, printer + ": opened for its job list");
    if (!handle) return;
    std::vector<std::string> names = {"stale"};
    const bool listed = spooler.ListJobDocuments(handle, 16, names);
    spooler.ClosePrinter(handle);
    Check(!answered && needed == 0, printer + ": the spooler refuses the job listing, as the fake spooler does");
    Check(!listed && names.empty(), printer + ": a refused listing is a list that cannot be read, not an empty queue");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: link_check exchange|ready|silent|queue <printer> [value]\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string printer = argv[2];
    trelwick::win32::Win32Platform platform(GetModuleHandleA(nullptr));
    trelwick::LinkLibrary link(platform.Get().modules);
    Check(link.Load(), "QLAPI.DLL loaded with all its entries");
    const trelwick::LinkContext context{.platform = platform.Get(), .link = &link};

    if (mode == "exchange" && argc > 3) {
        Exchange(context, printer, std::strtoul(argv[3], nullptr, 0));
    } else if (mode == "ready" && argc > 3) {
        trelwick::CommandChannel channel(context);
        const ULONGLONG start = GetTickCount64();
        const int ready = static_cast<int>(channel.WaitReady(printer, false, 0) == trelwick::Readiness::Ready);
        const ULONGLONG took = GetTickCount64() - start;
        Check(ready == std::atoi(argv[3]), printer + ": ready wait answered " + std::to_string(ready) + " after " +
                                               std::to_string(took) + " ms");
    } else if (mode == "queue") {
        Queue(platform.Get().spooler, printer);
    } else if (mode == "silent") {
        trelwick::CommandChannel channel(context);
        const unsigned char vi[6] = {'V', 'I', 2, 0, 1, 0};
        unsigned char reply[512] = {};
        const std::int32_t got = channel.Transact(printer, vi, sizeof vi, reply, sizeof reply, 10000);
        Check(got <= 0, printer + ": a silent printer gives " + std::to_string(got));
        Check(!channel.MatchesModel(printer, "ZELKA Calder LX9"), printer + ": silent printer fails the ID check");
    } else {
        std::printf("unknown mode %s\n", mode.c_str());
        return 2;
    }
    std::printf("%s link_check %s\n", g_failures ? "FAIL" : "PASS", mode.c_str());
    return g_failures ? 1 : 0;
}
