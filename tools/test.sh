#!/usr/bin/env bash
# Builds the three trees and runs every test: unit tests (with sanitizers), the virtual
# printer's tests and the fuzz replays natively, and the Windows tests of Trelwick2.exe
# under Wine in parallel lanes (cmake/WineLanes.cmake), each with its own Wine prefix and
# virtual display. Prints the time of each stage at the end.
#
# Only prefixes the project made are used (tools/wine-env.sh), whatever the shell's
# WINEPREFIX says. Ends every process it started, also on failure: each test script ends
# its own virtual printers, and the lanes' fixture (or this script's exit) ends the lanes'
# Wine processes and displays.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export TRELWICK_ROOT=$root
jobs=$(nproc)
logs=$root/build/test-logs
mkdir -p "$logs"

stage_names=() stage_seconds=()
stage() {  # NAME COMMAND...: runs the command as one timed stage
  local name=$1 started=$EPOCHREALTIME status=0
  shift
  echo "== $name"
  "$@" || status=$?
  stage_names+=("$name")
  stage_seconds+=("$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')")
  return $status
}
started_all=$EPOCHREALTIME
summary() {
  echo
  echo "== Stage times"
  local i
  for i in "${!stage_names[@]}"; do printf '%-46s %5s s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"; done
  printf '%-46s %5s s\n' "whole test command" "$(awk -v a="$started_all" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')"
  if ls "$logs"/*.ctest.log >/dev/null 2>&1; then
    echo "== The slowest five tests"
    sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$logs"/*.ctest.log \
      | sort -rn | awk 'NR <= 5 { printf "%-46s %5.0f s\n", $2, $1 }'
  fi
}

runtime_pid=
finish() {
  local status=$?
  [ -n "$runtime_pid" ] && kill "$runtime_pid" 2>/dev/null
  [ -d build/windows/lanes ] && bash tools/lanes.sh stop build/windows/lanes >/dev/null 2>&1
  summary
  exit $status
}
trap finish EXIT

# The build packages now; the run-time ones (Wine, Xvfb, Ghostscript, ...) while the trees
# compile.
stage "packages for the builds" tools/setup.sh build
tools/setup.sh runtime >"$logs/setup-runtime.log" 2>&1 &
runtime_pid=$!

# What runs beside the Windows tests: in the idle scheduling class (SCHED_IDLE, which any
# user may choose), which gets a core only when no other process wants it.
idle() { chrt --idle 0 "$@"; }
build_tree() {  # [idle] preset: configured only when it has no build files yet
  local run=()
  [ "$1" = idle ] && { run=(idle); shift; }
  [ -f "build/$1/build.ninja" ] || cmake --preset "$1" >/dev/null
  "${run[@]}" cmake --build "build/$1" -j"$jobs"
}
tree_tests() {  # [idle] tree [ctest options]
  local run=()
  [ "$1" = idle ] && { run=(idle); shift; }
  "${run[@]}" ctest --test-dir "build/$1" --no-tests=error --output-on-failure -j"$jobs" "${@:2}" 2>&1 |
    tee -a "$logs/$1.ctest.log"
}

# The native and Windows trees at full speed first: the Wine cases keep both cores busy
# for much of their run, and a build beside them in the idle class was starved of them
# (its last minutes then came after the Windows tests).
stage "native build" build_tree native
stage "Windows build" build_tree windows

wait_runtime() {
  local status=0
  wait "$runtime_pid" || status=$?
  runtime_pid=
  [ $status = 0 ] || { cat "$logs/setup-runtime.log"; return $status; }
}
stage "packages for running (rest of the wait)" wait_runtime

# Beside the Windows lanes, in the idle class, the native unit tests run (on a virtual
# clock), then the fuzz tree is built and its runs and replays made: however long that
# takes, the program's own real-time waits under Wine keep their margins.
rm -f "$logs"/*.ctest.log
lanes=$(sed -n 's/^TRELWICK_WINE_LANES:STRING=//p' build/windows/CMakeCache.txt)
windows_tests() {
  ctest --test-dir build/windows --no-tests=error --output-on-failure -j"$((lanes + 1))" >"$logs/windows.ctest.log" 2>&1
}
windows_started=$EPOCHREALTIME
windows_tests &
windows_pid=$!

status=0
stage "native unit tests (beside the Windows tests)" tree_tests idle native -LE realtime || status=1
stage "fuzz build (beside the Windows tests)" build_tree idle fuzz || status=1
stage "fuzz runs and regression replays (beside them)" tree_tests idle fuzz || status=1

echo "== Windows tests under Wine ($lanes lanes)"
windows_status=0
wait "$windows_pid" || windows_status=$?
cat "$logs/windows.ctest.log"
stage_names+=("Windows tests under Wine ($lanes lanes, from their start)")
stage_seconds+=("$(awk -v a="$windows_started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')")
[ $windows_status = 0 ] || status=1

# The virtual printer's own tests wait on real sockets and real time: on a quiet machine.
stage "virtual printer tests (after the Windows tests)" tree_tests native -L realtime || status=1
echo "Screenshots of the end-to-end tests: build/windows/e2e/screenshots"
exit $status
