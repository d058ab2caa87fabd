#!/usr/bin/env bash
# Builds both trees and runs every test: unit tests (with sanitizers) and the virtual
# printer's tests natively, then the end-to-end tests of Trelwick2.exe under Wine on a
# virtual display. Ends every process it started, also on failure: each test script ends
# its own virtual printers by process id (tools/lx9-env.sh); this script ends the Wine
# processes of the test prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export TRELWICK_ROOT=$root

"$root/tools/setup.sh"

cleanup() {
  source "$root/tools/wine-env.sh"
  wine_stop
}
trap cleanup EXIT

jobs=$(nproc)
echo "== Native build and unit tests"
cmake --preset native >/dev/null
cmake --build build/native -j"$jobs"
ctest --test-dir build/native --output-on-failure -j"$jobs"

echo "== Fuzz targets of the parsers of outside input (a bounded run each)"
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j"$jobs"
ctest --test-dir build/fuzz --output-on-failure -j"$jobs"

echo "== Windows build"
cmake --preset windows >/dev/null
cmake --build build/windows -j"$jobs"

echo "== End-to-end tests under Wine"
source "$root/tools/wine-env.sh"
wine_prefix_init
# The tests on the shared prefix take turns (RESOURCE_LOCK); the rest run beside them.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/windows --output-on-failure -j"$jobs"
echo "Screenshots of the end-to-end tests: build/windows/e2e/screenshots"
