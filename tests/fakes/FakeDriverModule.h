// A driver-settings library in memory: the eleven entries as plain functions over one
// shared state, so a FakeModuleLoader can hand them out as a module. Values are kept
// per printer, as the real library keeps them, and every call is recorded.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakes/Fakes.h"

namespace trelwick::fakes {

struct FakeDriverPrinter {
    std::vector<std::pair<std::uint16_t, std::string>> media;  // id, display name
    std::int32_t qualityWord = 256;                              // item 40 as read
    std::array<std::int16_t, 4> mediaWords{1, 1, 0, 2};         // item 70
    std::array<std::int16_t, 4> paperWords{1118, 1600, 9, 0};   // item 30
    std::uint32_t flags204 = 0;
    std::uint32_t flags205 = 0;
    std::uint32_t inkWord = 0x0504030B;                          // item 217, offset 24
    std::array<std::uint8_t, 12> paperSettings{};                // item 219, bytes 8..19
    std::int32_t sampleStart = 0;                                // item 20
};

struct FakeDriverCall {
    std::string entry;                // "Open", "GetData", "SetData", "GetRange", "Close", "GetDevMode"
    std::int32_t item = 0;
    std::vector<std::uint8_t> record;  // SetData: the record's bytes as passed
    std::intptr_t plain = 0;           // SetData of a plain-value item
};

struct FakeDriverState {
    std::map<std::string, FakeDriverPrinter> printers;
    std::int32_t openResult = 0;            // nonzero: Open fails with it
    std::map<std::int32_t, std::int32_t> getFailures;  // item -> result of GetData
    std::map<std::int32_t, std::int32_t> setFailures;  // item -> result of SetData
    // Replaces the printer's own answer to item 60 (count, element size).
    std::optional<std::pair<std::int16_t, std::int16_t>> rangeReply;
    // Results of QSDM_GetRange in order, in place of 0: a nonzero one is returned with the
    // record left as it was. When none are left, 0.
    std::deque<std::int32_t> rangeResults;
    // False: a media name fills the caller's whole room with no zero after it.
    bool namesTerminated = true;
    std::vector<unsigned char> devMode{'D', 'M'};
    bool refuseDevMode = false;  // the record is never written
    std::vector<FakeDriverCall> calls;
    bool keepCalls = true;  // false: calls are not kept (a fuzzer makes millions)
    int opens = 0, closes = 0;
    std::int32_t lastOpenMode = -1;
    std::vector<unsigned char> lastOpenRecord;

    int Count(const std::string& entry, std::int32_t item = -1) const;
    const FakeDriverCall* LastSet(std::int32_t item) const;
};

// The one state behind the module's functions; reset it in each test's set-up.
FakeDriverState& DriverState();
void ResetDriverState();

// All eleven entries.
FakeModuleLoader::Module DriverModule();

}  // namespace trelwick::fakes
