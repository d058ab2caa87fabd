#!/usr/bin/env bash
# The time to render and spool one sample page through the printer's own driver (under
# Wine: its PostScript driver and spooler, to a virtual printer's port), and the size of
# the document the printer received. Not a test: it prints figures.
#
# Needs the Windows tree (build/windows, with bench_sample_page.exe) and the native
# lx9sim (build/native).
# Usage: tools/bench-sample.sh [pages]      (3 by default)
set -uo pipefail
source "$(dirname "$0")/bench-env.sh"
pages=${1:-3}
cleanup() { lx9_stop; }
trap cleanup EXIT
bench_program bench-sample bench_sample_page.exe
[ -e "$folder/Sample.bmp" ] || { echo "missing Sample.bmp: build the windows tree first"; exit 2; }
lx9_install "$folder" --speed 50 --render-dir "$LX9_WORK/renders" >"$work/install.log" 2>&1 \
  || { echo "printer installation failed"; exit 1; }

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
