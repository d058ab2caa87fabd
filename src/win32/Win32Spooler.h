// The print spooler on the real API.
#pragma once

#include <windows.h>

#include "platform/Spooler.h"

namespace trelwick::win32 {

// Stateless adapter: each method goes straight to the spooler. The Handle values it gives out are
// the system's printer handles cast to Handle, and the caller owns them until ClosePrinter.
class Win32Spooler final : public Spooler {
public:
    std::vector<PrinterRecord> EnumeratePrinters() override;
    std::vector<unsigned char> ReadDevMode(Handle owner, const std::string& printer) override;
    bool EditDevMode(Handle owner, const std::string& printer, std::vector<unsigned char>& devMode) override;
    std::string DriverFilePath(const std::string& printer) override;
    Handle OpenPrinter(const std::string& printer) override;
    void ClosePrinter(Handle printer) override;
    bool StartDocument(Handle printer, const std::string& name) override;
    bool StartPage(Handle printer) override;
    // written is set on every path, and stays zero when the count is refused before the call.
    bool Write(Handle printer, const unsigned char* bytes, std::size_t count, std::size_t& written) override;
    bool EndPage(Handle printer) override;
    bool EndDocument(Handle printer) override;
    bool AbortDocument(Handle printer) override;
    // most caps the number of jobs listed; on false, names is left empty.
    bool ListJobDocuments(Handle printer, int most, std::vector<std::string>& names) override;
    std::unique_ptr<PrintSurface> CreatePrintSurface(const std::string& driver, const std::string& device,
                                                     const std::vector<unsigned char>& devMode) override;
    // false when no information context can be made, the record is too short for its stated size,
    // or the page fails IsValid.
    bool ReadPageGeometry(const std::string& driver, const std::string& device,
                          const std::vector<unsigned char>& devMode, PageGeometry& page) override;
};

}  // namespace trelwick::win32
