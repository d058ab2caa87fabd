// The control port's text commands (one line in, one line out), used by tests to
// switch faults and inspect the printer at run time.
#pragma once

#include "Lx9Device.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lx9 {

struct ControlResult {
    std::string answer;  // one line, without line end
    bool quit = false;
};

ControlResult HandleControlLine(Lx9Device& device, std::string_view line, std::int64_t now);

}  // namespace lx9
