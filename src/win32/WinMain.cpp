// Trelwick2.exe: the Windows entry point. Everything else is ServiceApp's.
#include <windows.h>

#include "app/ServiceApp.h"
#include "win32/Win32Platform.h"
#include "win32/Win32Text.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Libraries come from the program's and the system's folders only, for every load of
    // the process: the working directory and PATH are not searched.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryA("");

    trelwick::win32::InstallSystemText();

    trelwick::win32::Win32Platform platform(instance);
    trelwick::ServiceApp app(platform.Get());
    return app.Run();
}
