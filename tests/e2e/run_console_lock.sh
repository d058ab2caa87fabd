#!/usr/bin/env bash
# One maintenance operation per printer across programs, and the machine-wide settings a
# scheduled task runs with, under Wine against the two virtual printers:
# - the machine-wide policy names the folder of the log and history and the SNMP
#   community (the account has none of its own, as a service account would not): the
#   network printer, which takes only that community, answers; the log and the history
#   are in that folder, and the log never holds the community;
# - two console runs on one printer: while the first one's cleaning waits for the busy
#   printer, the second finds the printer busy (exit 3) and sends nothing;
# - the window beside a console run (e2e_driver case lock-beside-console), both ways;
# - the history both programs kept in the one folder, every record in order.
# Usage: run_console_lock.sh <program folder> <driver.exe> <work folder> <lx9sim>
set -uo pipefail
program=$1 driver=$2 work=$3
export LX9SIM=$4
variant=console-lock
source "$(dirname "$0")/case_setup.sh"

policy='HKLM\Software\Policies\ZELKA\Trelwick 2'
wine_reg() { timeout 60 "$WINE_BIN" reg "$@" >/dev/null 2>&1; }
# The lane's prefix serves the cases after this one: the policy goes with the case.
end_case() {
  wine_reg delete "$policy" /f
  timeout 20 "$WINE_BIN" taskkill /f /im Trelwick2c.exe >/dev/null 2>&1
  cleanup
}
trap end_case EXIT

wine_prefix_init
community="shop-$RANDOM$RANDOM"
lx9_install "$folder" --speed 50 --community "$community" >"$work/$run.install.log" 2>&1 \
  || fail "printer installation: $(tail -3 "$work/$run.install.log")"
net="Calder LX9 Network" local="Calder LX9 Local"
cleaning_hex=1b401b285208000052454d4f5445314348020000101b000000
data="$work/$run.data"
rm -rf "$data"; mkdir -p "$data"
wine_reg add "$policy" /v DataFolder /t REG_SZ /d "$(winpath "$data")" /f || fail "cannot set the policy's folder"
wine_reg add "$policy" /v Community /t REG_SZ /d "$community" /f || fail "cannot set the policy's community"
wine_reg delete 'HKCU\SoftWare\ZELKA Trelwick 2\Calder LX9' /v Community /f
user_folder=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -path '*AppData/Local' 2>/dev/null | head -1)/"ZELKA Trelwick 2"
rm -f "$user_folder/Maintenance.csv"

console() {
  out=$(cd "$folder" && timeout 120 "$WINE_BIN" ./Trelwick2c.exe "$@" 2>"$work/$run.stderr")
  code=$?
}
expect_code() { [ "$code" = "$1" ] || fail "$2: exit $code, not $1; output: $out $(cat "$work/$run.stderr")"; }
json() {
  printf '%s' "$out" | python3 -c "import json, sys; d = json.load(sys.stdin); sys.exit(0 if ($1) else 1)" \
    || fail "JSON check failed: $1
$out"
}
cleanings() { grep -c "\"event\":\"raw\".*\"bytes\":25,.*\"hex\":\"$cleaning_hex\"" "$LX9_WORK/local.log"; }
raw_count() { grep -c '"event":"raw"' "$LX9_WORK/local.log"; }
status_reads() { grep -c '"op":"status"' "$LX9_WORK/local.log"; }

# ---- The machine-wide settings: the job records go over SNMP, with the policy's community.
console jobs --printer "$net" --json; expect_code 0 "jobs with the policy's community"
json "len(d['printers'][0]['jobs']) == 10"
[ -s "$data/Trelwick2.log" ] || fail "no log in the policy's folder: $(ls -la "$data")"
grep -q "$community" "$data/Trelwick2.log" && fail "the log holds the community"
echo "ok   the policy's community reaches the network printer; the log is in the policy's folder, without the community"

# ---- Two console runs on one printer: the second finds it busy. The printer is busy
# until the first run has asked; then for 9.5 s more, so that the first run's ready wait
# holds the printer for its whole 10 s (its third question finds it ready) while the
# second starts, however slowly a loaded machine starts it.
lx9_switch local "busy 120000" || fail "cannot make the local printer busy"
asked=$(status_reads)
(cd "$folder" && timeout 120 "$WINE_BIN" ./Trelwick2c.exe clean --printer "$local" --json >"$work/$run.first.json" 2>&1) &
first=$!
for _ in $(seq 300); do [ "$(status_reads)" -gt "$asked" ] && break; sleep 0.2; done
[ "$(status_reads)" -gt "$asked" ] || fail "the first run never asked the printer"
lx9_switch local "busy 9500" || fail "cannot keep the local printer busy"
console nozzle-check --printer "$local" --json; expect_code 3 "a second run on the busy printer"
json "d['printers'][0]['result']['code'] == 'busy' and d['printers'][0]['status'] is None"
kill -0 $first 2>/dev/null || fail "the first run ended before the second was refused"
wait $first; first_code=$?
out=$(cat "$work/$run.first.json")
[ $first_code = 0 ] || fail "the first run: exit $first_code, $out"
json "d['printers'][0]['result']['code'] == 'done'"
[ "$(raw_count)" = 1 ] && [ "$(cleanings)" = 1 ] || fail "the printer took $(raw_count) documents, $(cleanings) cleanings"
echo "ok   two console runs: the second found the printer busy (exit 3) and sent nothing; the first cleaned"

# ---- The window beside a console run, both ways.
for _ in $(seq 50); do lx9_control local "state?" | grep -q '"state":"ready"' && break; sleep 0.2; done
timeout 300 "$WINE_BIN" "$driver" lock-beside-console "$(winpath "$folder/Trelwick2.exe")" \
  "caption=$(text_of 0)" "text900=$(text_of 900)" "text901=$(text_of 901)" "text20900=$(text_of 20900)" \
  "printer=$local" "console=$(winpath "$folder/Trelwick2c.exe")" "control=$(lx9_port local control)" \
  "simlog=$(winpath "$LX9_WORK/local.log")" "work=$(winpath "$work")" "shots=$(winpath "$work/screenshots")" \
  || fail "the window beside a console run"
[ "$(raw_count)" = 3 ] && [ "$(cleanings)" = 3 ] || fail "the printer took $(raw_count) documents, $(cleanings) cleanings"
echo "ok   the window beside a console run: each refused while the other held the printer, two cleanings sent"

# ---- One history for both programs, in the policy's folder.
python3 - "$data/Maintenance.csv" "$local" <<'PY' || fail "the history: $(cat "$data/Maintenance.csv" 2>&1)"
import csv, sys
rows = [r for r in csv.DictReader(open(sys.argv[1], newline="")) if r["printer"] == sys.argv[2]]
got = [(r["operation"], r["result"], r["source"]) for r in rows]
want = [("nozzle-check", "busy", "console"), ("clean", "done", "console"),  # two console runs
        ("clean", "busy", "console"), ("clean", "done", "window"),          # the console beside the window
        ("clean", "busy", "window"), ("clean", "done", "console")]          # the window beside the console
assert got == want, got
PY
[ ! -e "$user_folder/Maintenance.csv" ] || fail "a history in the user's own folder too"
echo "ok   the history in the policy's folder holds both programs' records in order"
echo "PASS console lock and machine-wide settings"
