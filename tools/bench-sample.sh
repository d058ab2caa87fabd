#!/usr/bin/env bash
# The time to render and spool one sample page through the printer's own driver (under
# Wine: its PostScript driver and spooler, to a virtual printer's port), and the size of
# the document the printer received. Not a test: it prints figures.
#
# Needs the Windows tree (build/windows, with bench_sample_page.exe) and the native
# lx9sim (build/native).
# Usage: tools/bench-sample.sh [pages]      (3 by default)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export TRELWICK_ROOT=$root
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
pages=${1:-3}
win=$root/build/windows
export LX9SIM=$root/build/native/printer/sim/lx9sim
for f in "$win/program/Trelwick2.exe" "$win/program/Sample.bmp" "$win/tests/e2e/bench_sample_page.exe" "$LX9SIM"; do
  [ -e "$f" ] || { echo "missing $f: build the windows and native trees first"; exit 2; }
done
source "$root/tools/wine-env.sh"
work=$root/build/bench-sample
export LX9_WORK=$work/printers
source "$root/tools/lx9-env.sh"
cleanup() { lx9_stop; }
trap cleanup EXIT

folder=$work/program
rm -rf "$work"
mkdir -p "$folder"
cp -r "$win/program"/. "$folder"/
cp "$win/tests/e2e/bench_sample_page.exe" "$folder"/
wine_prefix_init
lx9_install "$folder" --speed 50 --render-dir "$LX9_WORK/renders" >"$work/install.log" 2>&1 \
  || { echo "printer installation failed"; exit 1; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

echo "== $pages sample pages of Sample.bmp (4060 x 1190) to \"Calder LX9 Local\""
(cd "$folder" && timeout 600 "$WINE_BIN" ./bench_sample_page.exe "Calder LX9 Local" "$(winpath "$folder/Sample.bmp")" \
  "$pages") 2>"$work/bench.err" | tee "$work/bench.log"
# The printer takes the documents a little after the spooler: wait until it kept them all.
for _ in $(seq 240); do
  [ "$(ls "$LX9_WORK"/renders/job-*.ps 2>/dev/null | wc -l)" -ge "$pages" ] && break
  sleep 0.5
done
for ps in "$LX9_WORK"/renders/job-*.ps; do
  [ -e "$ps" ] || { echo "the printer kept no document"; exit 1; }
  echo "document $(basename "$ps"): $(stat -c %s "$ps") bytes"
done
