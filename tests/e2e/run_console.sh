#!/usr/bin/env bash
# The console program under Wine against the two virtual printers: the served printers
# listed as JSON, a nozzle check on every printer with one of them busy (exit 5, the
# other done), a cleaning refused for low ink that sends nothing, the exact streams at
# the printers, the job records, metrics accepted by promtool, the maintenance history,
# and a run beside an open window, which it leaves alone.
# Usage: run_console.sh <program folder> <work folder> <lx9sim>
set -uo pipefail
program=$1 work=$2
export LX9SIM=$3
variant=console
source "$(dirname "$0")/case_setup.sh"
PROMTOOL=${PROMTOOL:-$(command -v promtool || echo /usr/bin/promtool)}
[ -x "$PROMTOOL" ] || fail "promtool is missing (Debian's prometheus package: tools/setup.sh runtime)"

wine_prefix_init || exit 1
lx9_install "$folder" --speed 50 >"$work/$run.install.log" 2>&1 || fail "printer installation: $(tail -3 "$work/$run.install.log")"
net="Calder LX9 Network" local="Calder LX9 Local"
# The hex the printer's log shows for the cleaning page's two streams.
nozzle_check_hex=1b401b285208000052454d4f5445314e43020000005649020000011b0000000d0a0c1b40
cleaning_hex=1b401b285208000052454d4f5445314348020000101b000000
history=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -path '*AppData/Local' 2>/dev/null | head -1)/"ZELKA Trelwick 2"
rm -f "$history/Maintenance.csv" "$history/Maintenance.1.csv"

# console ARGS...: runs the program in its folder; its output in $out, exit code in $code.
console() {
  out=$(cd "$folder" && timeout 120 "$WINE_BIN" ./Trelwick2c.exe "$@" 2>"$work/$run.stderr")
  code=$?
}
expect_code() { [ "$code" = "$1" ] || fail "$2: exit $code, not $1; output: $out $(cat "$work/$run.stderr")"; }
raw_count() { grep -c '"event":"raw"' "$LX9_WORK/$1.log"; }
json() {  # PYTHON-EXPRESSION over d (the document): fails unless true
  printf '%s' "$out" | python3 -c "import json, sys; d = json.load(sys.stdin); sys.exit(0 if ($1) else 1)" \
    || fail "JSON check failed: $1
$out"
}

console --help; expect_code 0 "--help"
console clean; expect_code 2 "clean without a printer"
console status --printer "Nowhere"; expect_code 3 "a printer that is not installed"

console list --json; expect_code 0 "list"
json "sorted(p['name'] for p in d['printers']) == ['$local', '$net'] and all(p['model_check'] and p['status'] == 'ready' and len(p['inks']) == 8 and p['maintenance_tank'] == 80 for p in d['printers'])"
json "all(p['inks'][0] == {'index': 0, 'colour': 1, 'colour_name': 'K', 'level': 82} for p in d['printers'])"
echo "ok   list --json names both printers with their model check, status, eight inks and tank"

# One printer busy for longer than the ready wait: exit 5, the other one done.
lx9_switch local "busy 30000" || fail "cannot make the local printer busy"
console nozzle-check --all --json; expect_code 5 "nozzle check with one printer busy"
json "sorted((p['name'], p['result']['code']) for p in d['printers']) == [('$local', 'not-ready'), ('$net', 'done')] and d['exit_code'] == 5"
grep -q "\"event\":\"raw\".*\"bytes\":36,.*\"hex\":\"$nozzle_check_hex\"" "$LX9_WORK/net.log" || fail "no 36-byte nozzle check at the network printer"
[ "$(raw_count local)" = 0 ] || fail "the busy printer received a document"
lx9_switch local "busy 0" || fail "cannot make the local printer ready"
echo "ok   nozzle-check --all with one printer busy: exit 5, the other printer got the 36-byte stream"

# Low ink: the cleaning is refused and nothing goes out; the other printer is cleaned.
lx9_switch local "fault low-ink on" || fail "cannot set low ink"
console clean --printer "$local"; expect_code 4 "cleaning with low ink"
grep -q "result: *ink-low" <<<"$out" || fail "the refusal does not say why: $out"
[ "$(raw_count local)" = 0 ] || fail "the printer low on ink received a document"
console clean --printer "$net"; expect_code 0 "cleaning the network printer"
grep -q "\"event\":\"raw\".*\"bytes\":25,.*\"hex\":\"$cleaning_hex\"" "$LX9_WORK/net.log" || fail "no 25-byte cleaning at the network printer"
echo "ok   clean: refused for low ink with nothing sent (exit 4); the other printer got the 25-byte stream"

console jobs --printer "$net" --json; expect_code 0 "jobs"
json "len(d['printers'][0]['jobs']) == 10 and 'Head Cleaning' in d['printers'][0]['job_text']"
echo "ok   jobs: the ten records of the network printer, the cleaning among them"

console metrics; expect_code 0 "metrics"
printf '%s\n' "$out" | "$PROMTOOL" check metrics >"$work/$run.promtool" 2>&1 || fail "promtool refuses the metrics: $(cat "$work/$run.promtool")"
grep -q "^trelwick_printer_ink_low{printer=\"$local\"} 1$" <<<"$out" || fail "metrics miss the low ink: $out"
echo "ok   metrics: accepted by promtool check metrics, the low ink shown"

# The history: one record per printer and operation, written by the console.
python3 - "$history/Maintenance.csv" "$net" "$local" <<'PY' || fail "maintenance history: $(cat "$history/Maintenance.csv" 2>&1)"
import csv, sys
path, net, local = sys.argv[1:]
rows = list(csv.DictReader(open(path, newline="")))
got = [(r["printer"], r["operation"], r["result"], r["source"]) for r in rows]
# The nozzle check on both printers (in the spooler's order), then the two cleanings.
want = [(net, "nozzle-check", "done", "console"), (local, "nozzle-check", "not-ready", "console"),
        (local, "clean", "ink-low", "console"), (net, "clean", "done", "console")]
assert sorted(got[:2]) == sorted(want[:2]) and got[2:] == want[2:], got
assert rows[2]["inks"].split()[1] == "C=12" and rows[2]["tank"] == "80", rows[2]
PY
echo "ok   the maintenance history holds the four records with their results and ink levels"

# Beside an open window: the console runs (no single-instance mutex), the window stays.
program_log="$history/Trelwick2.log"
started_before=$(grep -c '[0-9] link library loaded' "$program_log" 2>/dev/null)
(cd "$folder" && exec timeout 120 "$WINE_BIN" ./Trelwick2.exe >/dev/null 2>&1) &
window=$!
for _ in $(seq 150); do
  [ "$(grep -c '[0-9] link library loaded' "$program_log" 2>/dev/null)" -gt "$started_before" ] && break
  sleep 0.2
done
[ "$(grep -c '[0-9] link library loaded' "$program_log" 2>/dev/null)" -gt "$started_before" ] || fail "the window program did not start"
console status --printer "$net"; expect_code 0 "status beside an open window"
sleep 1
kill -0 "$window" 2>/dev/null || fail "the window program ended while the console ran"
echo "ok   status beside an open window: done, the window still there"
echo "PASS console program"
