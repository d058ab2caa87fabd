// The system's spooler (Wine or Windows) through the program's own spooler code, against
// what the unit tests' fake spooler refuses:
//
//   raw_spool_check PRINTER      exit code 0 when the spooler refuses what the fake does
//
// Each check prints a line; "note" lines tell how this spooler treats an aborted document,
// which the program cannot see from its answers (Wine 8 ignores the abort and prints the
// document when the printer is closed; Windows throws it away).
#include <windows.h>

#include <cstdio>
#include <string>

#include "link/RemoteCommands.h"
#include "win32/Win32Platform.h"

using namespace trelwick;

namespace {

int g_failures = 0;

void Expect(bool holds, const char* what) {
    std::printf("%s: %s\n", holds ? "ok  " : "FAIL", what);
    if (!holds) ++g_failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: raw_spool_check PRINTER\n");
        return 2;
    }
    const std::string printer = argv[1];
    win32::Win32Spooler spooler;
    const unsigned char bytes[4] = {0x1B, 0x40, 0x0D, 0x0A};
    std::size_t written = 99;

    const Handle handle = spooler.OpenPrinter(printer);
    Expect(handle != 0, "the printer opens");
    if (!handle) return 1;
    Expect(!spooler.Write(handle, bytes, sizeof bytes, written) && written == 0, "no write before a document");
    Expect(!spooler.EndDocument(handle), "no end before a document");

    Expect(spooler.StartDocument(handle, kRawDocumentName), "a document starts");
    Expect(!spooler.StartDocument(handle, kRawDocumentName), "one document at a time");
    Expect(spooler.StartPage(handle), "a page starts");
    Expect(spooler.Write(handle, bytes, sizeof bytes, written) && written == sizeof bytes, "the bytes are taken");
    // One call carries a 32-bit count: a longer one is refused before the spooler is
    // asked, so nothing of it is read (only four bytes exist).
    Expect(!spooler.Write(handle, bytes, Spooler::kMaxWriteCount + 1, written) && written == 0,
           "a count beyond 32 bits is refused whole");
    Expect(spooler.EndPage(handle), "the page ends");
    Expect(spooler.EndDocument(handle), "the document ends");
    Expect(!spooler.Write(handle, bytes, sizeof bytes, written), "no write after the end");
    Expect(!spooler.EndDocument(handle), "no second end");

    // An aborted document: what the spooler does with it.
    if (spooler.StartDocument(handle, kRawDocumentName)) {
        spooler.Write(handle, bytes, sizeof bytes, written);
        const bool aborted = spooler.AbortDocument(handle);
        const bool writesAfter = spooler.Write(handle, bytes, sizeof bytes, written);
        std::printf("note: the abort answered %s; a write after it was %s\n", aborted ? "yes" : "no",
                    writesAfter ? "taken (the abort did nothing: closing the printer prints the document)"
                                : "refused (the document is gone)");
    }
    spooler.ClosePrinter(handle);

    // The program's path: a stream beyond one write call is refused before anything starts.
    win32::Win32Platform platform(GetModuleHandleA(nullptr));
    Expect(SpoolRawJob(platform.Get(), printer, bytes, kMaxRawDocument + 1) == -1,
           "a stream beyond a 32-bit count is refused");

    std::printf("%s\n", g_failures == 0 ? "PASS" : "FAIL");
    return g_failures == 0 ? 0 : 1;
}
