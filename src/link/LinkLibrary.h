// Binding of the link library QLAPI.DLL: loaded by name at run time; every call goes
// through a forwarder that answers -100 when the library or the entry is missing.
#pragma once

#include <cstdint>
#include <string>

#include "lx9/QlApi.h"
#include "platform/Types.h"

namespace trelwick {

class Log;
class ModuleLoader;

inline constexpr std::int32_t kLinkMissing = -100;

class LinkLibrary {
public:
    // log, when given, gets one line for each load: the file loaded, or why none was used.
    explicit LinkLibrary(ModuleLoader& loader, Log* log = nullptr) : loader_(loader), log_(log) {}
    ~LinkLibrary() { Unload(); }
    LinkLibrary(const LinkLibrary&) = delete;
    LinkLibrary& operator=(const LinkLibrary&) = delete;

    // True only when all twelve entries were found and QLInitialize answered 0; the
    // module stays loaded either way. A file whose header shows it cannot be loaded by
    // this program (another machine type, not a library) is passed over unloaded.
    bool Load();
    bool Unload();
    bool IsLoaded() const { return module_ != 0; }
    // Why the last Load did not give a ready library; empty when it did.
    const std::string& Problem() const { return problem_; }

    std::int32_t GetDeviceId(const char* printer, char* buffer, std::uint32_t* size);
    std::int32_t GetAvailableChannel(const char* printer, void* buffer, std::uint32_t* size);
    std::int32_t OpenChannel(const char* printer, std::uint32_t kind);
    std::int32_t CloseChannel(std::int32_t handle);
    std::int32_t GetStatus(std::int32_t handle, unsigned char* buffer, std::uint32_t* size);
    std::int32_t Send(std::int32_t handle, const unsigned char* bytes, std::uint32_t count);
    std::int32_t Receive(std::int32_t handle, unsigned char* buffer, std::uint32_t* size, std::uint32_t wait);

private:
    void ClearSlots();

    ModuleLoader& loader_;
    Log* log_ = nullptr;
    std::string problem_;
    Handle module_ = 0;
    QLInitializeFn initialize_ = nullptr;
    QLReleaseFn release_ = nullptr;
    QLGetDeviceIDFn getDeviceId_ = nullptr;
    QLGetAvailableChannelFn getAvailableChannel_ = nullptr;
    QLOpenChannelFn openChannel_ = nullptr;
    QLCloseChannelFn closeChannel_ = nullptr;
    QLSetOptionFn setOption_ = nullptr;
    QLGetOptionFn getOption_ = nullptr;
    QLReceiveCancelFn receiveCancel_ = nullptr;
    QLGetStatusFn getStatus_ = nullptr;
    QLSendFn send_ = nullptr;
    QLReceiveFn receive_ = nullptr;
};

}  // namespace trelwick
