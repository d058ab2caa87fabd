// Entry points of the driver-settings library QSSET32.DLL, as the program binds them
// by name. Shared by the library itself and by the program's binding.
#pragma once

#include <cstdint>

extern "C" {

typedef std::uintptr_t QsdmHandle;

// Opens the driver of a printer. mode 2: devMode is the printer's current DEVMODE record.
typedef std::int32_t (*QSDM_OpenFn)(const char* printer, const char* port, std::int32_t mode,
                                    const void* devMode, QsdmHandle* handle);
typedef std::int32_t (*QSDM_GetDriverInfoFn)(QsdmHandle handle, void* info, std::uint32_t* size);
typedef std::int32_t (*QSDM_GetCommandLevelFn)(QsdmHandle handle);
typedef std::int32_t (*QSDM_GetRangeFn)(QsdmHandle handle, std::int32_t item, void* record);
typedef std::int32_t (*QSDM_GetDataFn)(QsdmHandle handle, std::int32_t item, void* record);
// data is the item's record, or for the plain-value items the value itself.
typedef std::int32_t (*QSDM_SetDataFn)(QsdmHandle handle, std::int32_t item, void* data);
typedef std::uintptr_t (*QSDM_CreateDCFn)(QsdmHandle handle);
typedef std::int32_t (*QSDM_ResetDCFn)(QsdmHandle handle, std::uintptr_t dc);
typedef std::int32_t (*QSDM_DeleteDCFn)(QsdmHandle handle, std::uintptr_t dc);
// Without a buffer: the record's size; with one: nonzero when it was written.
typedef std::int32_t (*QSDM_GetDevModeFn)(QsdmHandle handle, void* buffer);
typedef std::int32_t (*QSDM_CloseFn)(QsdmHandle handle);

}  // extern "C"
