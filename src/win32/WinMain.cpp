// Trelwick2.exe: the Windows entry point. Everything else is ServiceApp's.
#include <windows.h>

#include "base/MultiByte.h"
#include "app/ServiceApp.h"
#include "win32/Win32Platform.h"

namespace {

bool SystemLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Libraries come from the program's and the system's folders only, for every load of
    // the process: the working directory and PATH are not searched.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryA("");

    trelwick::SetLeadByteTest(&SystemLeadByte);

    trelwick::win32::Win32Platform platform(instance);
    trelwick::ServiceApp app(platform.Get());
    return app.Run();
}
