// What the link library hands back about a printer: its device ID (is it the model the
// driver serves?) and its channel records (which channel kind to talk over). The fake
// library answers what the fuzzer chooses: any text, empty answers, error results,
// sizes of zero or of 4 GiB, counts that do not match the records, IDs that fill the
// whole buffer with no terminating zero.
//
// Whatever the answers: a model matches only when the ID the library wrote names it in
// its DES key, and the channel kind chosen is a kind one of the records offered as fully
// usable, or no kind (0, or the library's failure code).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "fakes/FakeLinkModule.h"
#include "link/CommandChannel.h"
#include "link/LinkLibrary.h"

namespace {

using namespace trelwick;

std::int32_t PickResult(FuzzedDataProvider& in) {
    const std::int32_t results[] = {kQlBufferNeeded, kQlOk, -1, -5, 1, 2, static_cast<std::int32_t>(kNetworkChannel),
                                    static_cast<std::int32_t>(kLocalChannel)};
    return in.ConsumeBool() ? in.PickValueInArray(results) : in.ConsumeIntegral<std::int32_t>();
}

std::uint32_t PickKind(FuzzedDataProvider& in) {
    const std::uint32_t kinds[] = {kLocalChannel, kNetworkChannel, 0};
    return in.ConsumeBool() ? in.PickValueInArray(kinds) : in.ConsumeIntegral<std::uint32_t>();
}

std::uint32_t PickSize(FuzzedDataProvider& in) {
    const std::uint32_t sizes[] = {0, 4, 8, 16, 24, 0xFFFFFFFFu, 0x80000000u};
    return in.ConsumeBool() ? in.PickValueInArray(sizes) : in.ConsumeIntegral<std::uint32_t>();
}

// The ID as the library left it in the caller's 256-byte room.
std::string IdWritten(const fakes::FakePrinter& printer) {
    if (printer.deviceIdResult != 0) return {};
    if (!printer.deviceIdTerminated) {
        std::string id;
        for (std::size_t i = 0; i < 256; ++i) id.push_back(printer.deviceId.empty() ? 'x' : printer.deviceId[i % printer.deviceId.size()]);
        return id.substr(0, id.find('\0'));
    }
    const std::string id = printer.deviceId.substr(0, 255);
    return id.substr(0, id.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fakes::FakePlatform* platform = new fakes::FakePlatform();
    static fakes::FakePrinter* printer = [] {
        auto* p = new fakes::FakePrinter();
        fakes::InstallFakeLink(platform->modules, *p);
        return p;
    }();
    static LinkLibrary* link = [] {
        auto* l = new LinkLibrary(platform->modules);
        l->Load();
        return l;
    }();

    FuzzedDataProvider in(data, size);
    fakes::FakePrinter script;
    script.deviceIdResult = in.ConsumeBool() ? 0 : PickResult(in);
    script.deviceIdTerminated = in.ConsumeIntegralInRange(0, 7) != 0;
    const std::string driver = in.ConsumeBool() ? "ZELKA Calder LX9" : in.ConsumeRandomLengthString(64);
    script.channels.clear();
    for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; --n) script.channels.push_back({PickKind(in), in.ConsumeIntegral<std::uint8_t>()});
    for (int n = in.ConsumeIntegralInRange(0, 2); n > 0; --n) script.channelAnswers.push_back({PickResult(in), PickSize(in)});
    script.deviceId = in.ConsumeRemainingBytesAsString();

    fuzz::InBothCodePages([&] {
        *printer = script;
        CommandChannel channel(LinkContext{.platform = platform->Get(), .link = link});
        if (channel.MatchesModel("P", driver)) {
            const std::string id = IdWritten(*printer);
            if (driver.empty() || id.find("DES:" + driver + ";") == std::string::npos) std::abort();
        }

        const std::int32_t kind = channel.ChooseChannelKind("P");
        const auto chosen = static_cast<std::uint32_t>(kind);
        if (chosen == kLocalChannel || chosen == kNetworkChannel) {
            bool offered = false;
            for (std::size_t i = 0; i < printer->channelRecordsCopied; ++i)
                offered |= printer->channels[i].kind == chosen && (printer->channels[i].flags & 7) == 7;
            if (!offered) std::abort();
        } else if (kind > 0) {
            std::abort();  // neither a kind nor "none" nor a failure code
        }
        channel.Close(channel.Open("P"));
    });
    return 0;
}
