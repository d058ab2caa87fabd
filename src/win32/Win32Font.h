#pragma once

#include <windows.h>

#include "platform/Types.h"

namespace trelwick::win32 {

// Converters between the core's font description and the system's logical font.
LOGFONTA ToLogFont(const FontDescription& description);
FontDescription FromLogFont(const LOGFONTA& font);

}  // namespace trelwick::win32
