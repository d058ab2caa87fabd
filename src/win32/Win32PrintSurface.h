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

}  // namespace trelwick::win32
