// Installs the Calder LX9 printers into a Wine prefix (or a Windows machine):
// the driver "ZELKA Calder LX9" (PostScript driver with our PPD), the printers
// "Calder LX9 Network" on port "LX9NET:" and "Calder LX9 Local" on port "LX9USB:",
// the printer "Office Laser" of another driver, the piped port commands Wine's
// spooler runs, and the driver list key the program checks. Safe to run again.
//
// install_printers.exe --ppd C:\path\calder_lx9.ppd --office-ppd C:\path\office_laser.ppd
//                      --net-command "|..." --local-command "|..." --office-command "|..."
//                      [--extra "NAME,PORT,|command"]...   more Calder LX9 printers (benchmarks)
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The same name appears literally at the end of the driver list key that main creates, so changing
// one without the other leaves them out of step.
const char* const kDriverName = "ZELKA Calder LX9";
const char* const kOfficeDriverName = "Wine PostScript Driver";
// Passed as pEnvironment for both drivers, so each is registered under this environment only.
const char* const kEnvironment = "Windows x64";

struct Extra {
    std::string name, port, command;
};

struct Args {
    std::string ppd, officePpd, netCommand, localCommand, officeCommand;
    std::vector<Extra> extras;
};

struct PrinterSpec {
    const char* name;
    const char* port;
    const char* driver;
    // Points into an Args object and is not owned, so that object must outlive every AddOnePrinter
    // call that uses this spec.
    const std::string* command;
};

// RegCreateKeyExA opens the key or creates it if it is missing, so the path need not exist yet.
// The size includes the terminating NUL, so "|lpr" is written as 5 bytes. The key is closed
// whether or not the write succeeds.
bool SetString(HKEY root, const char* path, const char* name, const std::string& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) return false;
    const LONG rc = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// Only makes sure the key exists and writes no values, so it also returns true when the key was
// already there.
bool CreateKey(HKEY root, const char* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Both drivers use wineps.drv as driver and config file and differ only in their PPD data file.
// The call first tries copying from the directory. If that fails, it retries with
// APD_COPY_NEW_FILES alone, so the error printed on failure comes from the second attempt.
bool AddDriver(const char* name, const std::string& ppd) {
    DRIVER_INFO_3A info{};
    info.cVersion = 3;
    info.pName = const_cast<char*>(name);
    info.pEnvironment = const_cast<char*>(kEnvironment);
    info.pDriverPath = const_cast<char*>("wineps.drv");
    info.pDataFile = const_cast<char*>(ppd.c_str());
    info.pConfigFile = const_cast<char*>("wineps.drv");
    info.pDefaultDataType = const_cast<char*>("RAW");
    if (AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&info), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY) ||
        AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&info), APD_COPY_NEW_FILES)) {
        std::printf("driver \"%s\" installed (%s)\n", name, ppd.c_str());
        return true;
    }
    std::printf("AddPrinterDriverEx \"%s\" failed: %lu\n", name, GetLastError());
    return false;
}

// True when a printer of that name exists with that port and driver.
bool PrinterMatches(const PrinterSpec& spec, bool& exists) {
    // exists is set separately so the caller can tell a missing printer from one that is present
    // but different. If the printer opens but its info cannot be read, the result is false while
    // exists is true.
    exists = false;
    HANDLE handle = nullptr;
    if (!OpenPrinterA(const_cast<char*>(spec.name), &handle, nullptr)) return false;
    exists = true;
    DWORD needed = 0;
    // This call only measures the buffer and is expected to fail, leaving the size in needed. The
    // fallback size of 1 keeps data() valid when needed is 0; the next call then fails and same
    // stays false.
    GetPrinterA(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed ? needed : 1);
    bool same = false;
    if (GetPrinterA(handle, 2, buffer.data(), needed, &needed)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
        same = info->pPortName && info->pDriverName && std::strcmp(info->pPortName, spec.port) == 0 &&
               std::strcmp(info->pDriverName, spec.driver) == 0;
    }
    ClosePrinter(handle);
    return same;
}

bool DeletePrinterByName(const char* name) {
    // Full access is requested so the handle can be passed to DeletePrinter.
    PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE handle = nullptr;
    if (!OpenPrinterA(const_cast<char*>(name), &handle, &defaults)) return false;
    const BOOL ok = DeletePrinter(handle);
    ClosePrinter(handle);
    return ok != FALSE;
}

bool AddOnePrinter(const PrinterSpec& spec) {
    // Wine's spooler pipes a port's documents into the command mapped here.
    if (!SetString(HKEY_CURRENT_USER, "Software\\Wine\\Printing\\Spooler", spec.port, *spec.command) ||
        !SetString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Ports", spec.port, "")) {
        std::printf("cannot map port %s\n", spec.port);
        return false;
    }
    // The port mapping above is rewritten on every run, even when the printer already matches.
    // This lets a new command replace an old one without recreating the printer.
    bool exists = false;
    if (PrinterMatches(spec, exists)) {
        std::printf("printer \"%s\" already on %s\n", spec.name, spec.port);
        return true;
    }
    // A printer that has the right name but the wrong port or driver is deleted and then added
    // again with this spec.
    if (exists && !DeletePrinterByName(spec.name)) {
        std::printf("cannot replace printer \"%s\": %lu\n", spec.name, GetLastError());
        return false;
    }
    PRINTER_INFO_2A info{};
    info.pPrinterName = const_cast<char*>(spec.name);
    info.pPortName = const_cast<char*>(spec.port);
    info.pDriverName = const_cast<char*>(spec.driver);
    info.pPrintProcessor = const_cast<char*>("WinPrint");
    info.pDatatype = const_cast<char*>("RAW");
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE handle = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (handle == nullptr) {
        std::printf("AddPrinter \"%s\" failed: %lu\n", spec.name, GetLastError());
        return false;
    }
    ClosePrinter(handle);
    std::printf("printer \"%s\" on %s\n", spec.name, spec.port);
    return true;
}

bool ParseArgs(int argc, char** argv, Args& args) {
    // Arguments are read in flag and value pairs, and a trailing lone argument is silently
    // ignored. For example, with argc 4, i is 1 for argv[1] and argv[2], then the loop stops
    // before argv[3]. A repeated flag keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--ppd") args.ppd = value;
        else if (key == "--office-ppd") args.officePpd = value;
        else if (key == "--net-command") args.netCommand = value;
        else if (key == "--local-command") args.localCommand = value;
        else if (key == "--office-command") args.officeCommand = value;
        else if (key == "--extra") {
            // NAME,PORT,COMMAND: the command is the rest, commas and all.
            const std::size_t first = value.find(',');
            // For "P2,LX9B:,|lpr -o a,b", first is 2 and second is 8. That gives the name "P2",
            // the port substr(3, 5) = "LX9B:" and the command "|lpr -o a,b". Without a second
            // comma, second is npos and parsing fails.
            const std::size_t second = first == std::string::npos ? first : value.find(',', first + 1);
            if (second == std::string::npos) return false;
            args.extras.push_back({value.substr(0, first), value.substr(first + 1, second - first - 1),
                                   value.substr(second + 1)});
        }
        else return false;
    }
    // All five single options are required and must be non-empty, while --extra is optional.
    return !args.ppd.empty() && !args.officePpd.empty() && !args.netCommand.empty() && !args.localCommand.empty() &&
           !args.officeCommand.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!ParseArgs(argc, argv, args)) {
        std::printf("usage: install_printers --ppd PPD --office-ppd PPD --net-command CMD --local-command CMD "
                    "--office-command CMD [--extra NAME,PORT,CMD]...\n");
        return 2;
    }
    // Because of short-circuit evaluation, the office driver is not attempted if the first driver
    // fails. The printers are still added afterwards.
    bool ok = AddDriver(kDriverName, args.ppd) && AddDriver(kOfficeDriverName, args.officePpd);
    const PrinterSpec printers[] = {
        {"Calder LX9 Network", "LX9NET:", kDriverName, &args.netCommand},
        {"Calder LX9 Local", "LX9USB:", kDriverName, &args.localCommand},
        {"Office Laser", "OFFICE:", kOfficeDriverName, &args.officeCommand},
    };
    // The call comes before && ok so that every printer is still attempted after an earlier
    // failure.
    for (const PrinterSpec& spec : printers) ok = AddOnePrinter(spec) && ok;
    // Extras always use kDriverName. Their c_str pointers stay valid because args.extras is not
    // changed during the loop.
    for (const Extra& extra : args.extras)
        ok = AddOnePrinter({extra.name.c_str(), extra.port.c_str(), kDriverName, &extra.command}) && ok;
    // The driver list the program's menu page checks.
    if (!CreateKey(HKEY_LOCAL_MACHINE, "Software\\ZELKA\\HLX3\\Driver\\ZELKA Calder LX9")) {
        std::printf("cannot create the driver list key\n");
        ok = false;
    }
    std::printf(ok ? "printers installed\n" : "printer installation FAILED\n");
    std::fflush(stdout);
    // Exit code 0 means everything succeeded, 1 means any step failed, and 2 is returned earlier
    // for bad arguments.
    return ok ? 0 : 1;
}
