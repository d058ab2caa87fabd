// Text lookups under Wine, for tools/bench.sh: the program's catalog against Windows' own
// GetPrivateProfileStringA on the same file (Localize.ini of a program folder), over the
// same keys, read afresh each time as both do.
//   bench_text_lookup.exe <program folder> [rounds]
// Prints one line per way with the lookups per second, then the ratio catalog / Windows.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/TextCatalog.h"
#include "win32/Win32Platform.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: bench_text_lookup <program folder> [rounds]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string file = folder + "\\Settings\\Localize.ini";
    trelwick::win32::Win32Platform win32(GetModuleHandleA(nullptr));
    trelwick::Platform& platform = win32.Get();
    trelwick::TextCatalog catalog(platform.files, platform.desktop, folder);

    // Every key of the file with its section: the early, middle and late lines alike.
    std::vector<std::pair<std::string, std::string>> keys;
    if (FILE* in = std::fopen(file.c_str(), "rb")) {
        char line[512];
        std::string section;
        while (std::fgets(line, sizeof line, in)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            if (text.size() > 2 && text.front() == '[' && text.back() == ']') section = text.substr(1, text.size() - 2);
            const auto equals = text.find('=');
            if (equals != std::string::npos && text[0] != ';' && !section.empty())
                keys.emplace_back(section, text.substr(0, equals));
        }
        std::fclose(in);
    }
    if (keys.empty()) {
        std::printf("FAIL: no keys in %s\n", file.c_str());
        return 1;
    }

    LARGE_INTEGER frequency, t0, t1;
    QueryPerformanceFrequency(&frequency);
    auto seconds = [&] { return double(t1.QuadPart - t0.QuadPart) / double(frequency.QuadPart); };
    std::size_t mismatches = 0, bytes = 0;

    QueryPerformanceCounter(&t0);
    for (int r = 0; r < rounds; ++r)
        for (const auto& [section, key] : keys) bytes += catalog.ReadValue("Localize.ini", key).size();
    QueryPerformanceCounter(&t1);
    const double catalogSeconds = seconds();

    QueryPerformanceCounter(&t0);
    for (int r = 0; r < rounds; ++r) {
        for (const auto& [section, key] : keys) {
            char value[512];
            bytes += GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, file.c_str());
        }
    }
    QueryPerformanceCounter(&t1);
    const double windowsSeconds = seconds();

    // Both ways find the same texts.
    for (const auto& [section, key] : keys) {
        char value[512];
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, file.c_str());
        if (catalog.ReadValue("Localize.ini", key) != value) ++mismatches;
    }
    const double lookups = double(keys.size()) * rounds;
    std::printf("catalog: %zu keys x %d rounds in %.3f s: %.0f lookups/s\n", keys.size(), rounds, catalogSeconds,
                lookups / catalogSeconds);
    std::printf("GetPrivateProfileStringA: %zu keys x %d rounds in %.3f s: %.0f lookups/s\n", keys.size(), rounds,
                windowsSeconds, lookups / windowsSeconds);
    std::printf("ratio %.2f (Windows' time / the catalog's; 1.0 or more is as fast or faster)\n",
                windowsSeconds / catalogSeconds);
    std::printf("%zu keys read differently\n", mismatches);
    return mismatches ? 1 : 0;
}
