#include "win32/Win32Platform.h"

#include "base/Report.h"

namespace trelwick::win32 {

Win32Platform::Win32Platform(HINSTANCE instance) : desktop_(instance) {
    SetReportHandler([](const std::string& what) { ProgramLog().Write(what); });
}

Win32Platform::~Win32Platform() { SetReportHandler({}); }

}  // namespace trelwick::win32
