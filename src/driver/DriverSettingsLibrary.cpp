#include "driver/DriverSettingsLibrary.h"

#include "base/MultiByte.h"
#include "platform/ModuleLoader.h"
#include "platform/Spooler.h"

namespace trelwick {

std::string DriverSettingsLibrary::LibraryPath(const std::string& driverFilePath, const std::string& programFolder) {
    const std::size_t slash = FindLastBackslash(driverFilePath);
    if (slash == std::string::npos || slash == 0)
        return programFolder.empty() ? "QSSET32.DLL" : programFolder + "\\QSSET32.DLL";
    return driverFilePath.substr(0, slash + 1) + "QSSET32.DLL";
}

bool DriverSettingsLibrary::Load(const std::string& printerName) {
    Unload();
    module_ = loader_.Load(LibraryPath(spooler_.DriverFilePath(printerName), programFolder_));
    if (!module_) return false;
    bool all = true;
    all &= ResolveInto(loader_, module_, "QSDM_Open", open_);
    all &= ResolveInto(loader_, module_, "QSDM_GetDriverInfo", getDriverInfo_);
    all &= ResolveInto(loader_, module_, "QSDM_GetCommandLevel", getCommandLevel_);
    all &= ResolveInto(loader_, module_, "QSDM_GetRange", getRange_);
    all &= ResolveInto(loader_, module_, "QSDM_GetData", getData_);
    all &= ResolveInto(loader_, module_, "QSDM_SetData", setData_);
    all &= ResolveInto(loader_, module_, "QSDM_CreateDC", createDc_);
    all &= ResolveInto(loader_, module_, "QSDM_ResetDC", resetDc_);
    all &= ResolveInto(loader_, module_, "QSDM_DeleteDC", deleteDc_);
    all &= ResolveInto(loader_, module_, "QSDM_GetDevMode", getDevMode_);
    all &= ResolveInto(loader_, module_, "QSDM_Close", close_);
    return all;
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
