// Printer device contexts for the sample pages.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/PrintSurface.h"

namespace trelwick::win32 {

// A device context of the printer driver for the device, with the driver settings
// record (empty: the printer's own); nullptr when the system makes none.
std::unique_ptr<PrintSurface> CreatePrinterSurface(const std::string& driver, const std::string& device,
                                                   const std::vector<unsigned char>& devMode);
// The printer's page as its driver gives it for the settings record, read from an
// information context (no document is started); false when none can be read.
bool ReadPrinterPageGeometry(const std::string& driver, const std::string& device,
                             const std::vector<unsigned char>& devMode, PageGeometry& page);

}  // namespace trelwick::win32
