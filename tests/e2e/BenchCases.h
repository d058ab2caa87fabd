// Benchmark cases of the end-to-end driver (bench_cases.cpp), run by tools/bench.sh.
#pragma once

#include <map>
#include <string>

namespace bench_cases {

using Args = std::map<std::string, std::string>;

int StartUp(const std::string& exe, const Args& args);
int Walk(const std::string& exe, const Args& args);

}  // namespace bench_cases
