# Sourced first thing by the benchmark scripts (tools/bench*.sh): the same script again
# under a virtual display when there is none, the Wine and virtual-printer environment of
# the built trees, and bench_program.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export TRELWICK_ROOT=$root
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
win=$root/build/windows
export LX9SIM=$root/build/native/printer/sim/lx9sim
source "$root/tools/wine-env.sh"
source "$root/tools/lx9-env.sh"

# bench_program NAME PROGRAM...: the work folder build/NAME ($work, the printers' logs in
# $LX9_WORK), a fresh copy of the program folder in $folder with the named test programs
# of the Windows tree (tests/e2e) beside it, and the Wine prefix.
bench_program() {
  local name=$1 f
  shift
  for f in "$win/program/Trelwick2.exe" "$LX9SIM" "${@/#/$win/tests/e2e/}"; do
    [ -e "$f" ] || { echo "missing $f: build the windows and native trees first"; exit 2; }
  done
  work=$root/build/$name
  export LX9_WORK=$work/printers
  folder=$work/program
  rm -rf "$work"
  mkdir -p "$folder"
  cp -r "$win/program"/. "$folder"/
  for f; do cp "$win/tests/e2e/$f" "$folder"/; done
  wine_prefix_init || return 1
}
