/*
 * Loads the link library at run time, resolves its entry points into function-pointer slots and
 * forwards calls through them. Load takes the file ChooseLibraryFile picks and loads it with the
 * ModuleLoader. It then resolves all twelve slots and calls the initialize entry, collecting in
 * problem_ every reason the library is not ready, and logs the outcome. Each forwarder checks its
 * slot and answers kLinkMissing when it is null, so it can be called before Load, after a failed
 * Load or after Unload. Unload calls the release entry, frees the module and nulls every slot, and
 * the destructor runs it.
 */
#include "link/LinkLibrary.h"

#include "base/ImageHeader.h"
#include "platform/Log.h"
#include "platform/ModuleLoader.h"

namespace trelwick {

namespace {
constexpr const char* kLinkLibraryName = "QLAPI.DLL";
}  // namespace

bool LinkLibrary::Load() {
    // A second Load on a loaded module does nothing and returns true, whatever problem_ the
    // earlier Load left behind.
    if (module_) return true;
    const LibraryFileChoice choice = ChooseLibraryFile(kLinkLibraryName, loader_.Find(kLinkLibraryName));
    // An empty path means no file was taken; the reasons for passing files over become the whole
    // problem, and module_ stays 0.
    if (choice.path.empty()) {
        problem_ = choice.passedOver;
        if (log_) log_->Write("link library not used: " + problem_);
        return false;
    }
    module_ = loader_.Load(choice.path);
    if (!module_) {
        // The loader's error number is joined after the reasons for any files passed over; module_
        // stays 0, so a later Load tries again.
        problem_ = JoinReasons(choice.passedOver, choice.path + " could not be loaded (system error " +
                                                      std::to_string(loader_.LastLoadError()) + ")");
        if (log_) log_->Write("link library not used: " + problem_);
        return false;
    }
    std::string missing;
    // Each name that does not resolve is appended to a comma-separated list. For example, two
    // failures give "QLSend, QLReceive"; the forwarders check their slot before use.
    const auto resolve = [&](const char* name, auto& slot) {
        if (!ResolveInto(loader_, module_, name, slot)) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    resolve("QLInitialize", initialize_);
    resolve("QLRelease", release_);
    resolve("QLGetDeviceID", getDeviceId_);
    resolve("QLGetAvailableChannel", getAvailableChannel_);
    resolve("QLOpenChannel", openChannel_);
    resolve("QLCloseChannel", closeChannel_);
    resolve("QLSetOption", setOption_);
    resolve("QLGetOption", getOption_);
    resolve("QLReceiveCancel", receiveCancel_);
    resolve("QLGetStatus", getStatus_);
    resolve("QLSend", send_);
    resolve("QLReceive", receive_);
    const std::int32_t initialized = initialize_ ? initialize_() : kLinkMissing;
    // problem_ is rebuilt here, so the reasons for files passed over reach only the log, not
    // Problem().
    problem_.clear();
    if (!missing.empty()) problem_ = choice.path + " lacks the entry points " + missing;
    if (initialize_ && initialized != 0)
        problem_ = JoinReasons(problem_, "QLInitialize of " + choice.path + " refused with " + std::to_string(initialized));
    if (log_) {
        log_->Write(problem_.empty() ? "link library loaded: " + choice.path
                                     : "link library loaded but not ready: " + problem_);
        if (!choice.passedOver.empty()) log_->Write("link library passed over: " + choice.passedOver);
    }
    // Ready needs no missing entry and a 0 from initialize; either way the module stays loaded and
    // the resolved slots stay callable.
    return problem_.empty();
}

bool LinkLibrary::Unload() {
    // Release is called before the module is freed, because its code lives in the module. With no
    // release slot, including a never-loaded library, the result is kLinkMissing and Unload
    // returns false even though the cleanup still runs.
    const std::int32_t released = release_ ? release_() : kLinkMissing;
    if (module_) loader_.Free(module_);
    module_ = 0;
    // Nulling the slots makes every forwarder answer kLinkMissing from now on instead of calling
    // into a freed module.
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
    // The printer-name entry points all get a leading 1, passed unchanged; the handle-based ones
    // below take the handle alone.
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
