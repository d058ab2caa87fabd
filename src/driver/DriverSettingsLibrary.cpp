/*
 * Finds, loads and binds the driver-settings library for one printer at a time. Load drops any
 * earlier module, derives the path from the printer's driver file, lets ChooseLibraryFile decide
 * which file may be loaded, then resolves each entry point into its slot. The forwarders call a
 * slot only when it is bound, so callers go through them whether or not Load succeeded. Problem
 * and the log report why the last Load fell short.
 */
#include "driver/DriverSettingsLibrary.h"

#include "base/ImageHeader.h"
#include "base/MultiByte.h"
#include "platform/Log.h"
#include "platform/ModuleLoader.h"
#include "platform/Spooler.h"

namespace trelwick {

std::string DriverSettingsLibrary::LibraryPath(const std::string& driverFilePath, const std::string& programFolder) {
    const std::size_t slash = FindLastBackslash(driverFilePath);
    // A path with no backslash, or with one only at its start, counts as having no known folder.
    // "\a.drv" and "a.drv" both fall back to the program folder, or to the bare name when that is
    // empty, while "C:\drv\x.dll" gives "C:\drv\QSSET32.DLL".
    if (slash == std::string::npos || slash == 0)
        return programFolder.empty() ? "QSSET32.DLL" : programFolder + "\\QSSET32.DLL";
    return driverFilePath.substr(0, slash + 1) + "QSSET32.DLL";
}

bool DriverSettingsLibrary::Load(const std::string& printerName) {
    // Unloading first clears every slot, so a Load that fails leaves all forwarders answering
    // kDriverMissing.
    Unload();
    const std::string path = LibraryPath(spooler_.DriverFilePath(printerName), programFolder_);
    const LibraryFileChoice choice = ChooseLibraryFile(path, loader_.Find(path));
    if (choice.path.empty()) {
        // The reasons for passing over candidates become the problem when no file is chosen.
        problem_ = choice.passedOver;
        Note("driver-settings library not used: " + problem_);
        return false;
    }
    module_ = loader_.Load(choice.path);
    if (!module_) {
        problem_ = JoinReasons(choice.passedOver, choice.path + " could not be loaded (system error " +
                                                      std::to_string(loader_.LastLoadError()) + ")");
        Note("driver-settings library not used: " + problem_);
        return false;
    }
    std::string missing;
    const auto resolve = [&](const char* name, auto& slot) {
        // A missing entry is named in the problem, while the module and the entries that were
        // found stay in use.
        if (!ResolveInto(loader_, module_, name, slot)) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    resolve("QSDM_Open", open_);
    resolve("QSDM_GetDriverInfo", getDriverInfo_);
    resolve("QSDM_GetCommandLevel", getCommandLevel_);
    resolve("QSDM_GetRange", getRange_);
    resolve("QSDM_GetData", getData_);
    resolve("QSDM_SetData", setData_);
    resolve("QSDM_CreateDC", createDc_);
    resolve("QSDM_ResetDC", resetDc_);
    resolve("QSDM_DeleteDC", deleteDc_);
    resolve("QSDM_GetDevMode", getDevMode_);
    resolve("QSDM_Close", close_);
    problem_ = missing.empty() ? std::string() : choice.path + " lacks the entry points " + missing;
    Note(problem_.empty() ? "driver-settings library loaded: " + choice.path
                          : "driver-settings library incomplete: " + problem_);
    return problem_.empty();
}

void DriverSettingsLibrary::Note(const std::string& line) {
    // A line is written only when it differs from the last one logged, so the same reason repeated
    // at each page change appears once.
    if (!log_ || line == lastLogged_) return;
    log_->Write(line);
    lastLogged_ = line;
}

void DriverSettingsLibrary::Unload() {
    if (module_) loader_.Free(module_);
    module_ = 0;
    ClearSlots();
}

void DriverSettingsLibrary::ClearSlots() {
    open_ = nullptr;
    getDriverInfo_ = nullptr;
    getCommandLevel_ = nullptr;
    getRange_ = nullptr;
    getData_ = nullptr;
    setData_ = nullptr;
    createDc_ = nullptr;
    resetDc_ = nullptr;
    deleteDc_ = nullptr;
    getDevMode_ = nullptr;
    close_ = nullptr;
}

std::int32_t DriverSettingsLibrary::Open(const char* printer, const char* port, std::int32_t mode,
                                         const void* devMode, QsdmHandle* handle) {
    // kDriverMissing (-7) answers for an unbound entry point, and every forwarder below follows
    // the same pattern.
    return open_ ? open_(printer, port, mode, devMode, handle) : kDriverMissing;
}

std::int32_t DriverSettingsLibrary::GetRange(QsdmHandle handle, std::int32_t item, void* record) {
    return getRange_ ? getRange_(handle, item, record) : kDriverMissing;
}

std::int32_t DriverSettingsLibrary::GetData(QsdmHandle handle, std::int32_t item, void* record) {
    return getData_ ? getData_(handle, item, record) : kDriverMissing;
}

std::int32_t DriverSettingsLibrary::SetData(QsdmHandle handle, std::int32_t item, void* data) {
    return setData_ ? setData_(handle, item, data) : kDriverMissing;
}

std::int32_t DriverSettingsLibrary::GetDevMode(QsdmHandle handle, void* buffer) {
    return getDevMode_ ? getDevMode_(handle, buffer) : kDriverMissing;
}

std::int32_t DriverSettingsLibrary::Close(QsdmHandle handle) {
    return close_ ? close_(handle) : kDriverMissing;
}

}  // namespace trelwick
