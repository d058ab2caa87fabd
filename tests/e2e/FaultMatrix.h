// The fault matrix case of the end-to-end driver (fault_matrix.cpp).
#pragma once

#include <map>
#include <string>

namespace fault_matrix {

using Args = std::map<std::string, std::string>;

// Runs every (operation, fault) cell in one start of the program; the number of failed cells.
int Run(const std::string& exe, const Args& args);
// One line to a virtual printer's control port (loopback); its answer line, or why none came.
std::string PrinterControl(int port, const std::string& line);

}  // namespace fault_matrix
