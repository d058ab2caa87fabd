// A link library module that plays a scripted printer, for the command channel's
// unit tests. Its entry points are plain functions that act on the one installed
// FakePrinter, as the real library's would on the real one.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fakes/Fakes.h"
#include "lx9/QlApi.h"

namespace trelwick::fakes {

struct StatusRecord {
    unsigned char type;
    std::vector<unsigned char> data;
};

// "@BDC ST2" CR LF, then the length word and the records.
std::vector<unsigned char> StatusReply(const std::vector<StatusRecord>& records);
// A ready (4), busy (2) or error (0) state record.
StatusRecord StateRecord(unsigned char state);
// An ink record of 4 or 8 entries of size 3 whose third bytes are the levels; an
// 8-ink record carries 4, 5 and 8 at record offsets 19, 22 and 25.
StatusRecord InkRecord(const std::vector<unsigned char>& levels);

// A scripted answer of QLGetAvailableChannel: what it returns and the size it reports.
struct ChannelAnswer {
    std::int32_t result;
    std::uint32_t size;
};

struct FakePrinter {
    std::string deviceId = "MFG:ZELKA;CMD:REMOTE1;MDL:Calder LX9;CLS:PRINTER;DES:ZELKA Calder LX9;";
    std::int32_t deviceIdResult = 0;
    // How long the device-ID call takes on the clock (a library that waits for an answer
    // that never comes: as long as it likes).
    std::uint32_t deviceIdTakesMs = 0;
    // False: the ID is copied to the caller's whole room with no zero after it, as a
    // careless library may do.
    bool deviceIdTerminated = true;
    std::vector<QlChannelRecord> channels{{kQlChannelLocal, 7}};
    // Answers of QLGetAvailableChannel in order, in place of the honest one: the records
    // that fit the caller's room are still copied, then the answer's size is reported and
    // its result returned. When none are left, the honest answer.
    std::deque<ChannelAnswer> channelAnswers;
    std::size_t channelRecordsCopied = 0;  // by the last call that had a buffer
    std::int32_t openResult = 7;
    // The status reply at the time asked (the virtual clock's), or a fixed one.
    std::function<std::vector<unsigned char>()> status = [] { return StatusReply({StateRecord(4)}); };
    std::int32_t statusResult = 0;  // nonzero: returned instead of a reply
    std::int32_t statusSuccess = 0;  // nonzero: returned with the reply instead of its size
    // Answers of QLReceive in order: the result and the bytes; when none are left, 0.
    std::deque<std::pair<std::int32_t, std::vector<unsigned char>>> receives;
    std::int32_t sendResult = 0;  // nonzero: returned instead of the count
    // Runs as each receive starts (1 for the first), before it answers.
    std::function<void(int call)> beforeReceive;
    // When set, a receive with nothing to answer waits its whole time on this clock.
    VirtualClock* clock = nullptr;

    std::vector<std::vector<unsigned char>> sent;
    std::vector<std::uint32_t> openedKinds;
    int statusReads = 0;
    int receiveCalls = 0;
    int opens = 0;
    int closes = 0;
    std::vector<std::uint32_t> receiveWaits;
};

// Registers "QLAPI.DLL" with the loader and makes `printer` the one it plays.
void InstallFakeLink(FakeModuleLoader& loader, FakePrinter& printer);
// The same for several printers, each by its spooler name: a name it does not know is
// answered as our library answers an unknown printer (-2), and each open channel gets a
// handle of its own that leads back to its printer.
void InstallFakeLinks(FakeModuleLoader& loader, const std::map<std::string, FakePrinter*>& printers);

}  // namespace trelwick::fakes
