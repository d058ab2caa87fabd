// The printer the operator chose on the menu page: its names and its current document
// properties (a DEVMODE record), which the driver contexts open the driver with.
#pragma once

#include <string>
#include <vector>

namespace trelwick {

struct PrinterSelection {
    std::string printer;
    std::string driver;
    std::string port;
    std::vector<unsigned char> devMode;

    // The document properties, or nullptr when there are none.
    const std::vector<unsigned char>* DevMode() const { return devMode.empty() ? nullptr : &devMode; }
};

}  // namespace trelwick
