/*
 * Builds the printer's remote-mode command bytes and spools a finished stream as one raw document.
 * Each builder hands a fixed byte list to Write, which copies it only when all of it fits, so a
 * builder writes all its bytes or none. CommandStream chains builders by adding up their returned
 * counts. SpoolRawJob opens the printer, SpoolWhole runs the document and page steps in order and
 * aborts on any failure, and the outcome is logged in one line either way.
 */
#include "link/RemoteCommands.h"

#include <cstring>
#include <initializer_list>

#include "platform/Spooler.h"
#include "lx9/CommandGuards.h"

namespace trelwick {

namespace {

// Returns 0 for a null buffer or too little room, writing nothing. For example, room 5 and a
// 6-byte list give 0.
std::size_t Write(unsigned char* buffer, std::size_t room, std::initializer_list<unsigned char> bytes) {
    if (!buffer || room < bytes.size()) return 0;
    std::size_t i = 0;
    for (unsigned char byte : bytes) buffer[i++] = byte;
    return bytes.size();
}

// Keeps only the low byte: 300 gives 44, and -1 gives 255.
unsigned char Low(int value) { return static_cast<unsigned char>(value & 0xFF); }

}  // namespace

std::size_t BuildEnterRemote(unsigned char* buffer, std::size_t room) {
    return Write(buffer, room,
                 {0x1B, 0x40, 0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'});
}

std::size_t BuildExitRemote(unsigned char* buffer, std::size_t room) {
    return Write(buffer, room, {0x1B, 0x00, 0x00, 0x00});
}

std::size_t BuildEndOfJob(unsigned char* buffer, std::size_t room) {
    return Write(buffer, room, {0x0D, 0x0A, 0x0C, 0x1B, 0x40});
}

std::size_t BuildSV(unsigned char* buffer, std::size_t room) { return Write(buffer, room, {'S', 'V', 0x00, 0x00}); }

std::size_t BuildSS(unsigned char* buffer, std::size_t room) {
    return Write(buffer, room, {'S', 'S', 0x02, 0x00, 0x00, 0x03});
}

std::size_t BuildLD(unsigned char* buffer, std::size_t room) { return Write(buffer, room, {'L', 'D', 0x00, 0x00}); }

std::size_t BuildNC(unsigned char* buffer, std::size_t room, int flag) {
    // Any non-zero flag goes out as 1.
    return Write(buffer, room, {'N', 'C', 0x02, 0x00, 0x00, static_cast<unsigned char>(flag != 0 ? 1 : 0)});
}

std::size_t BuildVI(unsigned char* buffer, std::size_t room) {
    return Write(buffer, room, {'V', 'I', 0x02, 0x00, 0x00, 0x01});
}

std::size_t BuildSN(unsigned char* buffer, std::size_t room, int value) {
    // Only the low byte of value is sent, so 256 goes out as 0.
    return Write(buffer, room, {'S', 'N', 0x03, 0x00, 0x00, 0x01, Low(value)});
}

std::size_t BuildPH(unsigned char* buffer, std::size_t room, int value) {
    return Write(buffer, room, {'P', 'H', 0x02, 0x00, 0x00, Low(value)});
}

std::size_t BuildEX(unsigned char* buffer, std::size_t room, int value) {
    return Write(buffer, room, {'E', 'X', 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, Low(value), 0x00});
}

std::size_t BuildEscBar(unsigned char* buffer, std::size_t room, int value) {
    // A flag gives 00 or 01; 2 is its own value.
    const unsigned char v = value == 2 ? 0x02 : (value != 0 ? 0x01 : 0x00);
    // The five guard bytes from CommandGuards sit between the fixed header and the value byte.
    return Write(buffer, room,
                 {0x1B, 0x7C, 0x01, 0x06, 0x00, kEscBarGuard[0], kEscBarGuard[1], kEscBarGuard[2], kEscBarGuard[3],
                  kEscBarGuard[4], v});
}

std::size_t BuildFirmwareHeader(unsigned char* buffer, std::size_t room) {
    return Write(buffer, room,
                 {0x1B, 0x7D, 0x01, 0x05, 0x00, kFirmwareGuard[0], kFirmwareGuard[1], kFirmwareGuard[2],
                  kFirmwareGuard[3], kFirmwareGuard[4]});
}

namespace {

// The document is handed to the printer only when every byte went in; after a failed or
// short write (or a page that would not start or end) it is thrown away, so the printer
// never gets part of a stream. Empty when the document went out, else the step that failed.
std::string SpoolWhole(Spooler& spooler, Handle handle, const unsigned char* bytes, std::size_t count) {
    // When the document does not start, nothing else runs and no abort is issued.
    if (!spooler.StartDocument(handle, kRawDocumentName)) return "document not started";
    std::string failed;
    if (spooler.StartPage(handle)) {
        std::size_t done = 0;
        // done counts the bytes the spooler accepted; the failure text carries it, for example
        // "100 of 120 bytes taken".
        const bool written = spooler.Write(handle, bytes, count, done);
        const std::string taken = std::to_string(done) + " of " + std::to_string(count) + " bytes";
        if (!written)
            failed = "write failed, " + taken + " taken";
        else if (done != count)
            failed = "write took " + taken;
        // EndPage runs even after a failed write so the page is closed; its own failure is
        // reported only when nothing failed before it.
        if (!spooler.EndPage(handle) && failed.empty()) failed = "page not ended";
    } else {
        failed = "page not started";
    }
    // EndDocument is tried only when every earlier step succeeded; if it fails, the document is
    // aborted as well.
    if (failed.empty() && spooler.EndDocument(handle)) return {};
    spooler.AbortDocument(handle);
    return failed.empty() ? "document not handed on" : failed;
}

}  // namespace

int SpoolRawJob(Platform& platform, const std::string& printer, const unsigned char* bytes, std::size_t count) {
    // A stream that one write call cannot carry is refused whole, before anything starts.
    std::string outcome = "too long for the spooler";
    if (count <= kMaxRawDocument) {
        Spooler& spooler = platform.spooler;
        // A zero handle means the printer could not be opened; nothing is spooled then.
        if (const Handle handle = spooler.OpenPrinter(printer)) {
            const std::string failed = SpoolWhole(spooler, handle, bytes, count);
            outcome = failed.empty() ? "spooled" : "refused by the spooler (" + failed + ")";
            // The printer is closed only when it was opened, after the document is either handed
            // on or aborted.
            spooler.ClosePrinter(handle);
        } else {
            outcome = "refused by the spooler (printer not opened)";
        }
    }
    platform.log.Write("raw document to \"" + printer + "\": " + std::to_string(count) + " bytes, " + outcome);
    // The result is read back from the outcome text, so "spooled" has to stay the exact success
    // wording.
    return outcome == "spooled" ? 0 : -1;
}

}  // namespace trelwick
