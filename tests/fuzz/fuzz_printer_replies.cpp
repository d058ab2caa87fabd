// What the printer sends back: status blocks, job-information records, and replies to
// commands over both channel kinds (cut into receives by the fuzzer's bytes), the SN
// setting and a media type's platen gap among them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "base/TextCatalog.h"
#include "fakes/FakeLinkModule.h"
#include "link/AdjustmentCommands.h"
#include "link/CommandChannel.h"
#include "link/LinkLibrary.h"
#include "status/JobInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trelwick;
    static fakes::FakePlatform* platform = new fakes::FakePlatform();
    static fuzz::NoFiles* noSettings = new fuzz::NoFiles();
    static TextCatalog* catalog = new TextCatalog(*noSettings, platform->desktop, "C:\\Program");
    fuzz::InBothCodePages([&] {
        PrinterStatus status;
        if (status.Parse(data, size)) {
            status.IsReady();
            status.IsError();
            status.HasLowLevelEntry();
            status.IsType13Low();
            status.ColumnCount();
        }

        const std::string_view text(reinterpret_cast<const char*>(data), size);
        FormatJobInfo(text, *catalog);
        SnSettingFromReply(data, size);
        PlatenGapFromReply(data, size);

        // The bytes as replies: the first byte picks the channel kind and the cut.
        if (size < 2) return;
        fakes::FakePrinter printer;
        printer.channels = {{data[0] & 1 ? kNetworkChannel : kLocalChannel, 7}};
        const std::size_t piece = 1 + data[1] % 64;
        for (std::size_t at = 2; at < size; at += piece) {
            const std::size_t n = std::min(piece, size - at);
            printer.receives.push_back({static_cast<std::int32_t>(n), {data + at, data + at + n}});
        }
        printer.status = [&] { return std::vector<unsigned char>(data, data + size); };
        fakes::InstallFakeLink(platform->modules, printer);
        LinkLibrary link(platform->modules);
        link.Load();
        CommandChannel channel(LinkContext{.platform = platform->Get(), .link = &link});
        const unsigned char ex[11] = {'E', 'X', 7, 0, 1, 0, 0, 0, 0x1D, 1, 0};
        unsigned char reply[512] = {};
        channel.Transact("P", ex, sizeof ex, reply, sizeof reply, 10000);
        ReadSnSetting(channel, "P");
        QueryMediaPlatenGap(channel, "P", data[1]);
        const std::int32_t handle = channel.Open("P");
        channel.ReadStatus(handle, status);
        channel.Close(handle);
    });
    return 0;
}
