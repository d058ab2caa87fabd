#!/usr/bin/env bash
# Benchmark of the firmware file check: builds a small native program around
# CheckFirmwareFile (optimised, no sanitizers), writes a 64 MiB firmware file with the
# firmware file tool, and times the check against cksum on that file in one run.
# Goals: the byte sum at 1 GB/s or more, the check faster than cksum, peak memory at
# most the file size + 16 MiB. Exit code 0 when all three are met.
# Usage: tools/bench-firmware.sh [size, default 64M] [rounds, default 5]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/bench-firmware"
mkdir -p "$out"
size=${1:-64M}
rounds=${2:-5}

g++ -std=c++20 -O2 -Wall -Wextra -I"$root/src" -I"$root/interfaces" \
  "$root/tools/bench/firmware_bench.cpp" "$root/src/maintenance/FirmwareFile.cpp" "$root/src/link/RemoteCommands.cpp" \
  -o "$out/firmware_bench"
python3 "$root/tools/make_upg.py" "$out/bench.upg" --version I01100 --size "$size"
"$out/firmware_bench" "$out/bench.upg" "$rounds"
