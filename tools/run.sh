#!/usr/bin/env bash
# Runs Trelwick 2 under Wine against two virtual Calder LX9 printers.
# On the user's display when DISPLAY is set; otherwise on a virtual display, saving
# screenshots to build/run-screenshots every few seconds.
#   tools/run.sh [--seconds N]    (N: how long to keep it up on a virtual display; default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export TRELWICK_ROOT=$root
seconds=60
[ "${1:-}" = "--seconds" ] && seconds=${2:?}

"$root/tools/setup.sh"
cmake --preset native >/dev/null && cmake --build build/native -j"$(nproc)" --target lx9sim
cmake --preset windows >/dev/null && cmake --build build/windows -j"$(nproc)"

source "$root/tools/wine-env.sh"
export LX9SIM="$root/build/native/printer/sim/lx9sim" LX9_WORK="$root/build/run"
source "$root/tools/lx9-env.sh"
program="$root/build/windows/program"

xvfb_pid=
cleanup() {
  wine_stop
  lx9_stop
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  true
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display and writes its number once it takes connections.
  mkdir -p "$LX9_WORK"
  display_file="$LX9_WORK/xvfb-display"
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  display=
  for _ in $(seq 100); do
    read -r display <"$display_file" && break  # a whole line: the number is all there
    display=
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$display
fi

wine_prefix_init || exit 1
QSSET32_DLL="$program/QSSET32.DLL" lx9_install "$program" --speed 20
echo "Virtual printers: logs in $LX9_WORK (net.log, local.log)"

# Wine's own desktop window gives the program a frame even without a window manager.
"$WINE_BIN" explorer "/desktop=Trelwick,1200x900" "$(winpath "$program/Trelwick2.exe")" &
app=$!

if [ -n "$xvfb_pid" ]; then
  shots="$root/build/run-screenshots"
  mkdir -p "$shots"
  # One early, while the start picture shows, then every 5 seconds.
  for t in 1 $(seq 5 5 "$seconds"); do
    sleep $((t == 1 ? 1 : (t == 5 ? 4 : 5)))
    kill -0 "$app" 2>/dev/null || break
    import -display "$DISPLAY" -window root "$shots/screen-$(printf '%03d' "$t").png" 2>/dev/null || true
  done
  echo "Screenshots: $shots"
else
  wait "$app" || true
fi
