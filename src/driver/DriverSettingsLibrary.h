// Binding of the driver-settings library QSSET32.DLL, which lives in the printer
// driver's folder. Missing library or entry: the forwarders answer -7.
#pragma once

#include <cstdint>
#include <string>

#include "lx9/QsSet.h"
#include "platform/Types.h"

namespace trelwick {

class Log;
class ModuleLoader;
class Spooler;

inline constexpr std::int32_t kDriverMissing = -7;

class DriverSettingsLibrary {
public:
    // programFolder: where the library is looked for when the driver's folder is unknown.
    // log, when given, gets the file loaded or why none was used, each time that changes
    // (the library is loaded again at every page change).
    DriverSettingsLibrary(ModuleLoader& loader, Spooler& spooler, std::string programFolder = {}, Log* log = nullptr)
        : loader_(loader), spooler_(spooler), programFolder_(std::move(programFolder)), log_(log) {}
    ~DriverSettingsLibrary() { Unload(); }
    DriverSettingsLibrary(const DriverSettingsLibrary&) = delete;
    DriverSettingsLibrary& operator=(const DriverSettingsLibrary&) = delete;

    // The library's path: the driver file's folder (with its backslash) + "QSSET32.DLL",
    // or the bare name when the printer or its driver cannot be found.
    // The library beside the printer driver, else in the program's folder: always a full
    // path when the folders are known, never a name for the system to search.
    static std::string LibraryPath(const std::string& driverFilePath, const std::string& programFolder = {});

    // True only when the library loaded and all eleven entries were found; a partial
    // set stays in use. A file whose header shows it cannot be loaded by this program
    // (another machine type, not a library) is not loaded.
    bool Load(const std::string& printerName);
    void Unload();
    bool IsLoaded() const { return module_ != 0; }
    // Why the last Load did not give the whole library; empty when it did.
    const std::string& Problem() const { return problem_; }

    std::int32_t Open(const char* printer, const char* port, std::int32_t mode, const void* devMode,
                      QsdmHandle* handle);
    std::int32_t GetRange(QsdmHandle handle, std::int32_t item, void* record);
    std::int32_t GetData(QsdmHandle handle, std::int32_t item, void* record);
    std::int32_t SetData(QsdmHandle handle, std::int32_t item, void* data);
    std::int32_t GetDevMode(QsdmHandle handle, void* buffer);
    std::int32_t Close(QsdmHandle handle);

private:
    void ClearSlots();
    void Note(const std::string& line);

    ModuleLoader& loader_;
    Spooler& spooler_;
    std::string programFolder_;
    Log* log_ = nullptr;
    std::string problem_;
    std::string lastLogged_;
    Handle module_ = 0;
    QSDM_OpenFn open_ = nullptr;
    QSDM_GetDriverInfoFn getDriverInfo_ = nullptr;
    QSDM_GetCommandLevelFn getCommandLevel_ = nullptr;
    QSDM_GetRangeFn getRange_ = nullptr;
    QSDM_GetDataFn getData_ = nullptr;
    QSDM_SetDataFn setData_ = nullptr;
    QSDM_CreateDCFn createDc_ = nullptr;
    QSDM_ResetDCFn resetDc_ = nullptr;
    QSDM_DeleteDCFn deleteDc_ = nullptr;
    QSDM_GetDevModeFn getDevMode_ = nullptr;
    QSDM_CloseFn close_ = nullptr;
};

}  // namespace trelwick
