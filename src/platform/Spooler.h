// What the core takes from the print spooler.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/PrintSurface.h"
#include "platform/Types.h"

namespace trelwick {

struct PrinterRecord {
    std::string printerName;
    std::string driverName;
    std::string portName;
};

class Spooler {
public:
    virtual ~Spooler() = default;
    // Local printers at level 2, in the spooler's order.
    virtual std::vector<PrinterRecord> EnumeratePrinters() = 0;
    // The printer's current document properties (a DEVMODE record); empty when the
    // printer cannot be opened or the driver reports no size.
    virtual std::vector<unsigned char> ReadDevMode(Handle owner, const std::string& printer) = 0;
    // The driver's document-properties dialog over owner, taking the record in and
    // writing the result back into it. False when the printer cannot be opened.
    virtual bool EditDevMode(Handle owner, const std::string& printer, std::vector<unsigned char>& devMode) = 0;
    // Full path of the printer driver's file (level-2 driver information); empty when
    // the printer cannot be opened or reports no driver.
    virtual std::string DriverFilePath(const std::string& printer) = 0;

    // Raw documents. OpenPrinter answers 0 when the printer cannot be opened. Closing a
    // printer whose document is still open ends that document, as EndDocument would.
    virtual Handle OpenPrinter(const std::string& printer) = 0;
    virtual void ClosePrinter(Handle printer) = 0;
    // A level-1 document with the name, no output file and the printer's default data type.
    virtual bool StartDocument(Handle printer, const std::string& name) = 0;
    virtual bool StartPage(Handle printer) = 0;
    // One write call; written reports the bytes the spooler took, which may be fewer than
    // count. A write without an open document (none started, or already ended or
    // aborted), after a failed write of the same document, or of more bytes than one call
    // can carry (kMaxWriteCount) fails. Ending a document after a failed or short write
    // still prints what the spooler took.
    static constexpr std::size_t kMaxWriteCount = 0xFFFFFFFFu;
    virtual bool Write(Handle printer, const unsigned char* bytes, std::size_t count, std::size_t& written) = 0;
    virtual bool EndPage(Handle printer) = 0;
    // Hands the document to the printer; false when the spooler could not.
    virtual bool EndDocument(Handle printer) = 0;
    // Throws the open document away instead: nothing of it is printed.
    virtual bool AbortDocument(Handle printer) = 0;

    // The document names of up to `most` jobs of an open printer, from the first (job
    // information level 1). False when the list cannot be read, which is not an empty
    // queue: Wine's spooler refuses every listing.
    virtual bool ListJobDocuments(Handle printer, int most, std::vector<std::string>& names) = 0;
    // A printer device context for the driver and device with the document properties;
    // nullptr when it cannot be created.
    virtual std::unique_ptr<PrintSurface> CreatePrintSurface(const std::string& driver, const std::string& device,
                                                             const std::vector<unsigned char>& devMode) = 0;
    // The page a device context for the driver and device with the document properties
    // would have, read from an information context: no document is started and nothing
    // reaches the printer. False when it cannot be made or reports no page.
    virtual bool ReadPageGeometry(const std::string& driver, const std::string& device,
                                  const std::vector<unsigned char>& devMode, PageGeometry& page) = 0;
};

}  // namespace trelwick
