#include "link/LinkLibrary.h"

#include "platform/ModuleLoader.h"

namespace trelwick {

bool LinkLibrary::Load() {
    if (module_) return true;
    module_ = loader_.Load("QLAPI.DLL");
    if (!module_) return false;
    bool all = true;
    all &= ResolveInto(loader_, module_, "QLInitialize", initialize_);
    all &= ResolveInto(loader_, module_, "QLRelease", release_);
    all &= ResolveInto(loader_, module_, "QLGetDeviceID", getDeviceId_);
    all &= ResolveInto(loader_, module_, "QLGetAvailableChannel", getAvailableChannel_);
    all &= ResolveInto(loader_, module_, "QLOpenChannel", openChannel_);
    all &= ResolveInto(loader_, module_, "QLCloseChannel", closeChannel_);
    all &= ResolveInto(loader_, module_, "QLSetOption", setOption_);
    all &= ResolveInto(loader_, module_, "QLGetOption", getOption_);
    all &= ResolveInto(loader_, module_, "QLReceiveCancel", receiveCancel_);
    all &= ResolveInto(loader_, module_, "QLGetStatus", getStatus_);
    all &= ResolveInto(loader_, module_, "QLSend", send_);
    all &= ResolveInto(loader_, module_, "QLReceive", receive_);
    const std::int32_t initialized = initialize_ ? initialize_() : kLinkMissing;
    return all && initialized == 0;
}

bool LinkLibrary::Unload() {
    const std::int32_t released = release_ ? release_() : kLinkMissing;
    if (module_) loader_.Free(module_);
    module_ = 0;
    ClearSlots();
    return released == 0;
}

void LinkLibrary::ClearSlots() {
    initialize_ = nullptr;
    release_ = nullptr;
    getDeviceId_ = nullptr;
    getAvailableChannel_ = nullptr;
    openChannel_ = nullptr;
    closeChannel_ = nullptr;
    setOption_ = nullptr;
    getOption_ = nullptr;
    receiveCancel_ = nullptr;
    getStatus_ = nullptr;
    send_ = nullptr;
    receive_ = nullptr;
}

std::int32_t LinkLibrary::GetDeviceId(const char* printer, char* buffer, std::uint32_t* size) {
    return getDeviceId_ ? getDeviceId_(1, printer, buffer, size) : kLinkMissing;
}

std::int32_t LinkLibrary::GetAvailableChannel(const char* printer, void* buffer, std::uint32_t* size) {
    return getAvailableChannel_ ? getAvailableChannel_(1, printer, buffer, size) : kLinkMissing;
}

std::int32_t LinkLibrary::OpenChannel(const char* printer, std::uint32_t kind) {
    return openChannel_ ? openChannel_(1, printer, kind) : kLinkMissing;
}

std::int32_t LinkLibrary::CloseChannel(std::int32_t handle) {
    return closeChannel_ ? closeChannel_(handle) : kLinkMissing;
}

std::int32_t LinkLibrary::GetStatus(std::int32_t handle, unsigned char* buffer, std::uint32_t* size) {
    return getStatus_ ? getStatus_(handle, buffer, size) : kLinkMissing;
}

std::int32_t LinkLibrary::Send(std::int32_t handle, const unsigned char* bytes, std::uint32_t count) {
    return send_ ? send_(handle, bytes, count) : kLinkMissing;
}

std::int32_t LinkLibrary::Receive(std::int32_t handle, unsigned char* buffer, std::uint32_t* size,
                                  std::uint32_t wait) {
    return receive_ ? receive_(handle, buffer, size, wait) : kLinkMissing;
}

}  // namespace trelwick
