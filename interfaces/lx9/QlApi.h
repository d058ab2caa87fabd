// Entry points of the link library QLAPI.DLL, as the program binds them by name.
// Shared by the library itself and by the program's binding; plain C types only,
// so the header builds on every compiler of the project.
#pragma once

#include <cstdint>

extern "C" {

// Channel kinds a printer may offer.
inline constexpr std::uint32_t kQlChannelLocal = 0x10010003u;   // framed control channel
inline constexpr std::uint32_t kQlChannelNetwork = 4u;          // SNMPv1 tunnel

// Results.
inline constexpr std::int32_t kQlOk = 0;
inline constexpr std::int32_t kQlBufferNeeded = -4;

// One record of QLGetAvailableChannel: 8 bytes.
struct QlChannelRecord {
    std::uint32_t kind;
    std::uint32_t flags;   // bit 0 send, bit 1 receive, bit 2 status: 7 = fully usable
};

typedef std::int32_t (*QLInitializeFn)();
typedef std::int32_t (*QLReleaseFn)();
typedef std::int32_t (*QLGetDeviceIDFn)(std::int32_t flag, const char* printer, char* buffer,
                                        std::uint32_t* size);
typedef std::int32_t (*QLGetAvailableChannelFn)(std::int32_t flag, const char* printer,
                                                void* buffer, std::uint32_t* size);
typedef std::int32_t (*QLOpenChannelFn)(std::int32_t flag, const char* printer, std::uint32_t kind);
typedef std::int32_t (*QLCloseChannelFn)(std::int32_t handle);
typedef std::int32_t (*QLSetOptionFn)(std::int32_t handle, std::int32_t option, void* value,
                                      std::uint32_t size);
typedef std::int32_t (*QLGetOptionFn)(std::int32_t handle, std::int32_t option, void* value,
                                      std::uint32_t* size);
typedef std::int32_t (*QLReceiveCancelFn)(std::int32_t handle);
typedef std::int32_t (*QLGetStatusFn)(std::int32_t handle, unsigned char* buffer, std::uint32_t* size);
typedef std::int32_t (*QLSendFn)(std::int32_t handle, const unsigned char* bytes, std::uint32_t count);
typedef std::int32_t (*QLReceiveFn)(std::int32_t handle, unsigned char* buffer, std::uint32_t* size,
                                    std::uint32_t wait);

}  // extern "C"

// Failure codes of our QLAPI.DLL (all other results are as above).
inline constexpr std::int32_t kQlErrorArgument = -1;      // bad argument or unknown handle
inline constexpr std::int32_t kQlErrorNoPort = -2;        // printer unknown to the spooler, or its port not in QLAPI.ini
inline constexpr std::int32_t kQlErrorConnect = -3;       // the printer's endpoint cannot be reached
inline constexpr std::int32_t kQlErrorTimeout = -5;       // the printer did not answer in time
inline constexpr std::int32_t kQlErrorUnsupported = -6;   // channel kind or request not offered on this port
inline constexpr std::int32_t kQlErrorClosed = -7;        // connection closed or socket error
inline constexpr std::int32_t kQlErrorNotInitialized = -8;
inline constexpr std::int32_t kQlErrorCancelled = -9;     // QLReceiveCancel stopped a receive
