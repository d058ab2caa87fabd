// QLAPI.ini as QLAPI.DLL reads it beside itself: the spooler ports' endpoints and the
// time-outs, from a file anyone may have edited. Whatever the text, an endpoint found is
// one that can be connected to and the time-outs stay within their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "PortConfig.h"

namespace {

void CheckEndpoint(const qlapi::PortEndpoint& endpoint) {
    if (endpoint.host.empty() || endpoint.linkPort < 1 || endpoint.linkPort > 65535) std::abort();
    if (endpoint.network ? endpoint.snmpPort < 1 || endpoint.snmpPort > 65535 : endpoint.snmpPort != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::string_view port : {"LX9NET:", "lx9usb:", "", "[Ports]", "="}) {
        if (const auto endpoint = qlapi::FindPort(text, port)) CheckEndpoint(*endpoint);
    }
    qlapi::PortEndpoint endpoint;
    if (qlapi::ParseEndpoint(text, endpoint)) CheckEndpoint(endpoint);

    const qlapi::QlConfig config = qlapi::ReadOptions(text);
    for (int timeout : {config.connectTimeoutMs, config.answerTimeoutMs})
        if (timeout < 1 || timeout > 600000) std::abort();
    return 0;
}
