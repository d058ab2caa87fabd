/*
 * Puts the platform's spooler interface on the Windows spooler: listing local printers, reading
 * and editing a printer's driver settings record, finding its driver file, sending raw bytes as a
 * job and listing queued document names. Raw output follows a fixed order: OpenPrinter,
 * StartDocument, then StartPage, Write and EndPage per page, then EndDocument or AbortDocument,
 * and ClosePrinter. Calls that need a printer only briefly use OpenedPrinter, which closes it when
 * it goes out of scope. Lists of variable length are read by asking for their size first, then
 * filling a buffer of that size.
 */
#include "win32/Win32Spooler.h"

#include <winspool.h>

#include <vector>

#include "win32/Win32PrintSurface.h"

namespace trelwick::win32 {

namespace {

HWND ToHwnd(Handle handle) { return reinterpret_cast<HWND>(handle); }

// A printer opened by name, closed on every path.
class OpenedPrinter {
public:
    explicit OpenedPrinter(const std::string& name) {
        // On failure handle_ goes back to nullptr, so get() reports the failure and the destructor
        // closes nothing.
        if (!OpenPrinterA(const_cast<char*>(name.c_str()), &handle_, nullptr)) handle_ = nullptr;
    }
    ~OpenedPrinter() {
        if (handle_) ClosePrinter(handle_);
    }
    OpenedPrinter(const OpenedPrinter&) = delete;
    OpenedPrinter& operator=(const OpenedPrinter&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace

std::vector<PrinterRecord> Win32Spooler::EnumeratePrinters() {
    std::vector<PrinterRecord> printers;
    DWORD needed = 0;
    DWORD returned = 0;
    // The first call has no buffer and only reports in needed the bytes the list takes.
    EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
    // No local printers, or a failed size query, give an empty list.
    if (needed == 0) return printers;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned))
        return printers;
    // Level 2 gives PRINTER_INFO_2A records at the buffer's start; their strings point into the
    // same buffer, so they are copied out before it goes.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        PrinterRecord record;
        // A null string field leaves that field of the record empty.
        if (info[i].pPrinterName) record.printerName = info[i].pPrinterName;
        if (info[i].pDriverName) record.driverName = info[i].pDriverName;
        if (info[i].pPortName) record.portName = info[i].pPortName;
        printers.push_back(std::move(record));
    }
    return printers;
}

std::vector<unsigned char> Win32Spooler::ReadDevMode(Handle owner, const std::string& printer) {
    OpenedPrinter opened(printer);
    if (!opened.get()) return {};
    char* name = const_cast<char*>(printer.c_str());
    // With no output buffer and no mode flags, DocumentPropertiesA returns the size of the whole
    // record, driver extra bytes included; zero or less means failure.
    const LONG size = DocumentPropertiesA(ToHwnd(owner), opened.get(), name, nullptr, nullptr, 0);
    if (size <= 0) return {};
    std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
    // DM_OUT_BUFFER fills the buffer with the printer's current settings.
    if (DocumentPropertiesA(ToHwnd(owner), opened.get(), name, reinterpret_cast<DEVMODEA*>(buffer.data()),
                            nullptr, DM_OUT_BUFFER) != IDOK)
        return {};
    return buffer;
}

bool Win32Spooler::EditDevMode(Handle owner, const std::string& printer, std::vector<unsigned char>& devMode) {
    OpenedPrinter opened(printer);
    // An empty record is refused, since the dialog needs a record to start from.
    if (!opened.get() || devMode.empty()) return false;
    auto* record = reinterpret_cast<DEVMODEA*>(devMode.data());
    // One record serves as input and output: the prompt shows its settings and the choices are
    // written back into it in place. true means only that the printer opened and a record was
    // there.
    DocumentPropertiesA(ToHwnd(owner), opened.get(), const_cast<char*>(printer.c_str()), record, record,
                        DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
    return true;
}

std::string Win32Spooler::DriverFilePath(const std::string& printer) {
    OpenedPrinter opened(printer);
    if (!opened.get()) return {};
    // Asked again only when the first buffer was too small: each call reads the driver's
    // whole entry from the registry.
    std::vector<BYTE> buffer(2048);
    DWORD needed = 0;
    BOOL got = GetPrinterDriverA(opened.get(), nullptr, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
    // Example: if needed comes back as 3000, the buffer grows to 3000 bytes and one more call is
    // made; any other failure ends with an empty path.
    if (!got && GetLastError() == ERROR_INSUFFICIENT_BUFFER && needed > buffer.size()) {
        buffer.resize(needed);
        got = GetPrinterDriverA(opened.get(), nullptr, 2, buffer.data(), needed, &needed);
    }
    if (!got) return {};
    const auto* info = reinterpret_cast<const DRIVER_INFO_2A*>(buffer.data());
    // A null driver path gives an empty string, as does a failed call.
    return info->pDriverPath ? info->pDriverPath : std::string();
}

Handle Win32Spooler::OpenPrinter(const std::string& printer) {
    HANDLE handle = nullptr;
    // 0 is the handle value for failure.
    if (!::OpenPrinterA(const_cast<char*>(printer.c_str()), &handle, nullptr)) return 0;
    return reinterpret_cast<Handle>(handle);
}

void Win32Spooler::ClosePrinter(Handle printer) { ::ClosePrinter(reinterpret_cast<HANDLE>(printer)); }

bool Win32Spooler::StartDocument(Handle printer, const std::string& name) {
    DOC_INFO_1A info{};
    // Null output file and data type leave both to the spooler's defaults.
    info.pDocName = const_cast<char*>(name.c_str());
    info.pOutputFile = nullptr;
    info.pDatatype = nullptr;
    return StartDocPrinterA(reinterpret_cast<HANDLE>(printer), 1, reinterpret_cast<BYTE*>(&info)) != 0;
}

bool Win32Spooler::StartPage(Handle printer) { return StartPagePrinter(reinterpret_cast<HANDLE>(printer)) != FALSE; }

bool Win32Spooler::Write(Handle printer, const unsigned char* bytes, std::size_t count, std::size_t& written) {
    written = 0;
    // The call takes a 32-bit count: a longer stream would go out cut.
    if (count > kMaxWriteCount) {
        // The error code is set so a caller reading the last error sees why nothing was written.
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    DWORD done = 0;
    const BOOL ok = WritePrinter(reinterpret_cast<HANDLE>(printer), const_cast<unsigned char*>(bytes),
                                 static_cast<DWORD>(count), &done);
    // written reports the bytes the spooler accepted, even when the call failed.
    written = done;
    return ok != FALSE;
}

bool Win32Spooler::EndPage(Handle printer) { return EndPagePrinter(reinterpret_cast<HANDLE>(printer)) != FALSE; }

bool Win32Spooler::EndDocument(Handle printer) { return EndDocPrinter(reinterpret_cast<HANDLE>(printer)) != FALSE; }

bool Win32Spooler::AbortDocument(Handle printer) { return AbortPrinter(reinterpret_cast<HANDLE>(printer)) != FALSE; }

bool Win32Spooler::ListJobDocuments(Handle printer, int most, std::vector<std::string>& names) {
    names.clear();
    const auto handle = reinterpret_cast<HANDLE>(printer);
    DWORD needed = 0, returned = 0;
    // Asked without room, the spooler answers TRUE for an empty queue and FALSE with the
    // room it needs for jobs. Any other answer is a list that cannot be read: Wine's
    // spooler answers FALSE with nothing needed and no error code, which is no empty queue.
    SetLastError(ERROR_SUCCESS);
    // Jobs are asked for from the first one in the queue, at most most of them.
    if (EnumJobsA(handle, 0, static_cast<DWORD>(most), 1, nullptr, 0, &needed, &returned)) return true;
    if (needed == 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    std::vector<BYTE> buffer;
    // The queue may grow between the calls: ask again with the larger room, a few times.
    for (int attempt = 0;; ++attempt) {
        buffer.assign(needed, 0);
        if (EnumJobsA(handle, 0, static_cast<DWORD>(most), 1, buffer.data(), needed, &needed, &returned)) break;
        // At most three filling calls, attempts 0 to 2. A failure that asks for no more room than
        // the buffer already has, or any error but insufficient buffer, ends at once.
        if (attempt == 2 || needed <= buffer.size() || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    }
    const auto* jobs = reinterpret_cast<const JOB_INFO_1A*>(buffer.data());
    // A job without a document name appears as an empty string, so names keeps one entry for each
    // returned job.
    for (DWORD i = 0; i < returned; ++i) names.push_back(jobs[i].pDocument ? jobs[i].pDocument : "");
    return true;
}

std::unique_ptr<PrintSurface> Win32Spooler::CreatePrintSurface(const std::string& driver, const std::string& device,
                                                               const std::vector<unsigned char>& devMode) {
    // Printer device contexts are made in Win32PrintSurface.cpp; the spooler only forwards the
    // call.
    return CreatePrinterSurface(driver, device, devMode);
}

bool Win32Spooler::ReadPageGeometry(const std::string& driver, const std::string& device,
                                    const std::vector<unsigned char>& devMode, PageGeometry& page) {
    return ReadPrinterPageGeometry(driver, device, devMode, page);
}

}  // namespace trelwick::win32
