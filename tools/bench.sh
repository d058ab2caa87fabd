#!/usr/bin/env bash
# The program's figures under Wine, each beside its peer measured in the same run:
#   start-up to the menu page      against a bare Win32 program's first window (same prefix)
#   text lookups through the catalog against GetPrivateProfileStringA on the same file
#   page activation (full media list) against the goal of 50 ms
#   peak working set over a walk through every page (VmHWM of the Wine process), beside
#   the bare program's
# Needs the Windows tree (build/windows) and the native lx9sim (build/native). A script,
# not a test: it prints the figures and exits 0 when every goal is met.
# Usage: tools/bench.sh [start-up rounds, default 5] [walks over every page, default 5]
set -uo pipefail
source "$(dirname "$0")/bench-env.sh"
rounds=${1:-5}
cleanup() {
  timeout 20 "$WINE_BIN" taskkill /f /im Trelwick2.exe >/dev/null 2>&1
  lx9_stop
}
trap cleanup EXIT
bench_program bench e2e_driver.exe bench_text_lookup.exe bare_window.exe
lx9_install "$folder" --speed 50 >"$work/install.log" 2>&1 || { echo "printer installation failed"; exit 1; }
printer="Calder LX9 Local"
driver() { (cd "$folder" && timeout 300 "$WINE_BIN" ./e2e_driver.exe "$@") | tr -d '\r'; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
verdicts=0
judge() { if python3 -c "import sys; sys.exit(0 if $1 else 1)"; then echo "met"; else verdicts=1; echo "NOT met"; fi; }

# The first start in a prefix loads more from disk than the rest: one of each unmeasured.
driver bench-startup "$(winpath "$folder/bare_window.exe")" >/dev/null
driver bench-startup "$(winpath "$folder/Trelwick2.exe")" menu=1 >/dev/null
bare=() program=()
for ((i = 0; i < rounds; i++)); do
  bare+=("$(driver bench-startup "$(winpath "$folder/bare_window.exe")" | sed -n 's/^startup \([0-9]*\) ms/\1/p')")
  program+=("$(driver bench-startup "$(winpath "$folder/Trelwick2.exe")" menu=1 | sed -n 's/^startup \([0-9]*\) ms/\1/p')")
done
bare_ms=$(echo "${bare[*]}" | median)
program_ms=$(echo "${program[*]}" | median)
echo "== start-up, median of $rounds (ms): Trelwick2.exe to the menu page ${program[*]}; bare window ${bare[*]}"
printf '   %s ms against %s ms: %+d ms over bare + 2000 ms start picture; goal at most +50: %s\n' \
  "$program_ms" "$bare_ms" $((program_ms - bare_ms - 2000)) "$(judge "$program_ms <= $bare_ms + 2050")"

echo "== text lookups in Localize.ini"
lookups=$( (cd "$folder" && timeout 300 "$WINE_BIN" ./bench_text_lookup.exe "$(winpath "$folder")" 20) | tr -d '\r')
echo "$lookups" | sed 's/^/   /'
ratio=$(echo "$lookups" | sed -n 's/^ratio \([0-9.]*\).*/\1/p')
echo "   ratio ${ratio:-?}; goal 1.0 or better: $(judge "${ratio:-0} >= 1.0")"

walk_rounds=${2:-5}
echo "== page activation and peak working set: a walk over every page, $walk_rounds times"
marker=$work/walked done=$work/walk-done
rm -f "$marker" "$done"
(cd "$folder" && timeout 300 "$WINE_BIN" ./e2e_driver.exe bench-walk "$(winpath "$folder/Trelwick2.exe")" "printer=$printer" \
  "marker=$(winpath "$marker")" "done=$(winpath "$done")" "rounds=$walk_rounds") >"$work/walk.log" 2>&1 &
walker=$!
for _ in $(seq 1200); do [ -e "$marker" ] && break; sleep 0.1; done
# VmHWM of the Wine processes of this prefix that run the named program.
peak_of() {
  python3 - "$1" "$WINEPREFIX" <<'PY'
import os, sys
name, prefix = sys.argv[1], ("WINEPREFIX=" + sys.argv[2]).encode()
peak = 0
for pid in filter(str.isdigit, os.listdir("/proc")):
    try:
        if "wine" not in os.readlink(f"/proc/{pid}/exe"):
            continue
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            command = f.read().replace(b"\0", b" ").decode(errors="replace")
        with open(f"/proc/{pid}/environ", "rb") as f:
            environment = f.read().split(b"\0")
        if name not in command or "e2e_driver" in command or prefix not in environment:
            continue
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    peak = max(peak, int(line.split()[1]))
    except OSError:
        continue
print(peak)
PY
}
program_kb=$(peak_of Trelwick2.exe)
touch "$done"
wait "$walker"
# The bare program's peak, left open for a moment in the same prefix.
(cd "$folder" && timeout 30 "$WINE_BIN" ./bare_window.exe) >/dev/null 2>&1 &
bare_pid=$!
sleep 4
bare_kb=$(peak_of bare_window.exe)
timeout 20 "$WINE_BIN" taskkill /f /im bare_window.exe >/dev/null 2>&1
wait "$bare_pid" 2>/dev/null
# Each page: its activations round by round, their median and the slowest. The goal is
# judged on the slowest page's median, as start-up is on its median: a single activation
# can meet a moment when the shared machine is busy elsewhere.
tr -d '\r' <"$work/walk.log" | grep '^activation' | grep -v '|ok$' | sed 's/^/   /'
summary=$(tr -d '\r' <"$work/walk.log" | grep '^activation' | python3 -c '
import statistics, sys
times = {}
for line in sys.stdin:
    _, page, ms, _ = line.rstrip("\n").split("|")
    times.setdefault(page, []).append(float(ms))
for page, ms in times.items():
    print("%s|%.1f|%.1f|%s" % (page, statistics.median(ms), max(ms), " ".join("%.0f" % m for m in ms)))
')
echo "$summary" | awk -F'|' '{ printf "   %-28s median %6s ms, slowest %6s ms  (%s)\n", $1, $2, $3, $4 }'
slowest=$(echo "$summary" | cut -d'|' -f2 | sort -n | tail -1)
slowest_single=$(echo "$summary" | cut -d'|' -f3 | sort -n | tail -1)
echo "   slowest page's median ${slowest:-?} ms (slowest single activation ${slowest_single:-?} ms); goal at most 50 ms: $(judge "${slowest:-1e9} <= 50")"
grep -q '^PASS' <(tr -d '\r' <"$work/walk.log") || { echo "   the walk failed:"; tail -5 "$work/walk.log"; verdicts=1; }
printf '   peak working set (VmHWM): Trelwick2.exe %s kB (%.1f MB) against the bare window %s kB (%.1f MB); goal at most 40 MB: %s\n' \
  "$program_kb" "$(python3 -c "print($program_kb / 1024)")" "$bare_kb" "$(python3 -c "print($bare_kb / 1024)")" \
  "$(judge "$program_kb > 0 and $program_kb <= 40 * 1024")"
exit $verdicts
