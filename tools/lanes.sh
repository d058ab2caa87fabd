#!/usr/bin/env bash
# The lanes of the Windows tests (see cmake/WineLanes.cmake): each lane is a folder DIR/laneN
# with a Wine prefix made from one template (DIR/template, made once by a single
# wineboot and kept with the build tree) and a virtual display of its own.
#   lanes.sh start DIR COUNT   new prefixes from the template, one Xvfb per lane
#   lanes.sh stop DIR          ends every lane's Wine processes and display
set -uo pipefail
action=${1:?start or stop} dir=${2:?lanes folder}
export TRELWICK_ROOT=${TRELWICK_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
# The template and the lanes are the only prefixes this script touches.
unset TRELWICK_LANES CTEST_RESOURCE_GROUP_COUNT

stop_lane() {  # lane folder
  if [ -d "$1/prefix" ]; then
    WINEPREFIX="$1/prefix" wineserver -k >/dev/null 2>&1
    WINEPREFIX="$1/prefix" timeout 30 wineserver -w >/dev/null 2>&1
  fi
  if mountpoint -q "$1/prefix" 2>/dev/null; then
    umount "$1/prefix" 2>/dev/null || umount -l "$1/prefix"
  fi
  if [ -f "$1/xvfb.pid" ]; then
    kill "$(cat "$1/xvfb.pid")" 2>/dev/null
    rm -f "$1/xvfb.pid"
  fi
  rm -f "$1/display"
}

# One Xvfb for the lane; it picks a free display and writes the number once it takes
# connections. Its output goes to a file: a process that kept the test's output open
# would keep CTest waiting for the test's end.
start_display() {  # lane folder
  local lane=$1 display= _
  rm -f "$lane/display.new"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$lane/display.new" </dev/null >"$lane/xvfb.log" 2>&1 &
  echo $! >"$lane/xvfb.pid"
  for _ in $(seq 100); do
    read -r display <"$lane/display.new" && break
    display=
    sleep 0.1
  done
  [ -n "$display" ] || { echo "lanes: Xvfb did not start for $lane: $(tail -3 "$lane/xvfb.log")" >&2; return 1; }
  echo "$display" >"$lane/display"
}

for lane in "$dir"/lane*; do
  [ -d "$lane" ] && stop_lane "$lane"
done
[ "$action" = stop ] && exit 0
[ "$action" = start ] || { echo "lanes: unknown action $action" >&2; exit 2; }
count=${3:?lane count}

started=$(date +%s)
export TRELWICK_WINEPREFIX="$dir/template"
source "$TRELWICK_ROOT/tools/wine-env.sh"
# A template from another Wine version is made anew (Wine would update each copy at its
# first start, which costs each lane about as much as a new prefix).
wine_inf=$(find /usr/share/wine /usr/lib/wine -maxdepth 1 -name wine.inf -print -quit 2>/dev/null)
if [ -f "$dir/template/.update-timestamp" ] && [ -n "$wine_inf" ] &&
   [ "$(cat "$dir/template/.update-timestamp")" != "$(stat -c %Y "$wine_inf")" ]; then
  rm -rf "$dir/template"
fi
wine_prefix_init || { echo "lanes: cannot make the template prefix" >&2; exit 1; }
wineserver -k >/dev/null 2>&1
timeout 60 wineserver -w >/dev/null 2>&1

# A lane's prefix is the template seen through an overlay whose upper layer takes what the
# lane's cases write: nothing is shared with the template or another lane, and it costs
# nothing to make. Where overlays cannot be mounted (not root), a whole copy (about 700
# MB, mostly Wine's libraries), the copies made side by side.
new_prefix() {  # lane folder
  local lane=$1
  rm -rf "$lane/prefix" "$lane/upper" "$lane/overlay-work"
  mkdir -p "$lane/prefix" "$lane/upper" "$lane/overlay-work"
  if [ "$(id -u)" = 0 ] && mount -t overlay overlay \
       -o "lowerdir=$dir/template,upperdir=$lane/upper,workdir=$lane/overlay-work" "$lane/prefix" 2>/dev/null; then
    return 0
  fi
  rm -rf "$lane/prefix" "$lane/upper" "$lane/overlay-work"
  cp -a "$dir/template" "$lane/prefix"
}
made=()
for ((i = 0; i < count; i++)); do
  mkdir -p "$dir/lane$i"
  new_prefix "$dir/lane$i" &
  made+=($!)
done
for pid in "${made[@]}"; do wait "$pid" || { echo "lanes: cannot make a lane's prefix" >&2; exit 1; }; done
for ((i = 0; i < count; i++)); do
  start_display "$dir/lane$i" || exit 1
done
# Each start of the lanes is a run of its own: what a test writes for another to read
# (the fault matrix's shards) carries this name, so nothing of an earlier run is taken.
echo "$(date +%Y%m%dT%H%M%S)-$$" >"$dir/run-id"
echo "lanes: $count lanes ready in $dir ($(($(date +%s) - started)) s)"
