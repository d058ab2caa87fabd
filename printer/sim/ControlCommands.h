// The control port's text commands (one line in, one line out), used by tests to
// switch faults and inspect the printer at run time.
#pragma once

#include "Lx9Device.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lx9 {

// What the server has under way besides the device, for "idle?".
struct ServerActivity {
    std::size_t raw = 0;      // raw connections open or waiting to be accepted
    std::size_t link = 0;     // link connections open or waiting to be accepted
    std::size_t requests = 0; // SNMP requests waiting to be read
    std::size_t renders = 0;  // PostScript documents still being rendered
};

struct ControlResult {
    std::string answer;  // one line, without line end
    bool quit = false;
};

ControlResult HandleControlLine(Lx9Device& device, std::string_view line, std::int64_t now,
                                const ServerActivity& activity = {});

}  // namespace lx9
