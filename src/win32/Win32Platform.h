// The platform interfaces on the real Windows API (ANSI functions: the core's text is
// in the system code page, so this layer is where text meets the system).
#pragma once

#include <windows.h>

#include "platform/Platform.h"
#include "win32/Win32Clock.h"
#include "win32/Win32Desktop.h"
#include "win32/Win32Files.h"
#include "win32/Win32Font.h"
#include "win32/Win32Log.h"
#include "win32/Win32ModuleLoader.h"
#include "win32/Win32NamedLocks.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Spooler.h"

namespace trelwick::win32 {

// All of them together, as the program uses them. While it lives, impossible states
// are written to the program's log.
class Win32Platform {
public:
    explicit Win32Platform(HINSTANCE instance);
    ~Win32Platform();
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;
    Platform& Get() { return platform_; }

private:
    Win32Files files_;
    Win32Registry registry_;
    Win32ModuleLoader modules_;
    Win32Desktop desktop_;
    Win32Clock clock_;
    Win32MessagePump pump_;
    Win32Spooler spooler_;
    Platform platform_{files_, registry_, modules_, desktop_, clock_, pump_, spooler_, ProgramLog(), ProgramLocks()};
};

}  // namespace trelwick::win32
