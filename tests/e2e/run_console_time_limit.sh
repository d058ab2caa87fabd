#!/usr/bin/env bash
# The console program as a scheduled task and a monitoring stack meet it, under Wine
# against the two virtual printers:
# - the run's time limit: with the local printer silent and the link library willing to
#   wait ten minutes for an answer, a run with --timeout ends near its limit, reports that
#   printer as not finished (text, JSON, metrics, exit 5) and the other as done, with the
#   other's history record written;
# - metrics --output: written whole on every run (no printer, settings missing), with the
#   program's version and the run's time, accepted by promtool check metrics, and no
#   file left beside it;
# - the conventions: --version, COMMAND --help, options whatever their case, an option
#   word never taken as a value, printer names whatever their case, a failed write to
#   standard output (exit 1), control characters of a job title escaped, Unicode to a
#   console window, a name the system code page cannot hold refused.
# Usage: run_console_time_limit.sh <program folder> <work folder> <lx9sim>
set -uo pipefail
program=$1 work=$2
export LX9SIM=$3
variant=console-time-limit
source "$(dirname "$0")/case_setup.sh"
PROMTOOL=${PROMTOOL:-$(command -v promtool || echo /usr/bin/promtool)}
[ -x "$PROMTOOL" ] || fail "promtool is missing (Debian's prometheus package: tools/setup.sh runtime)"

wine_prefix_init
# No idle time-out: a silent printer keeps a link call waiting as long as the library does.
lx9_install "$folder" --speed 50 --idle-timeout 0 >"$work/$run.install.log" 2>&1 \
  || fail "printer installation: $(tail -3 "$work/$run.install.log")"
# The link library waits up to ten minutes for an answer: a call that, for this case,
# never returns.
sed -i 's/^AnswerTimeoutMs=.*/AnswerTimeoutMs=600000\r/' "$folder/QLAPI.ini"
grep -q '^AnswerTimeoutMs=600000' "$folder/QLAPI.ini" || fail "QLAPI.ini: $(cat "$folder/QLAPI.ini")"
net="Calder LX9 Network" local="Calder LX9 Local"
nozzle_check_hex=1b401b285208000052454d4f5445314e43020000005649020000011b0000000d0a0c1b40
history=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -path '*AppData/Local' 2>/dev/null | head -1)/"ZELKA Trelwick 2"
rm -f "$history/Maintenance.csv" "$history/Maintenance.1.csv"

# console ARGS...: runs the program in its folder; output in $out, exit code in $code,
# wall time in $took (seconds).
console() {
  local started=$SECONDS
  out=$(cd "$folder" && timeout 120 "$WINE_BIN" ./Trelwick2c.exe "$@" 2>"$work/$run.stderr")
  code=$? took=$((SECONDS - started))
}
expect_code() { [ "$code" = "$1" ] || fail "$2: exit $code, not $1; output: $out $(cat "$work/$run.stderr")"; }
json() {  # PYTHON-EXPRESSION over d (the document): fails unless true
  printf '%s' "$out" | python3 -c "import json, sys; d = json.load(sys.stdin); sys.exit(0 if ($1) else 1)" \
    || fail "JSON check failed: $1
$out"
}

# ---- The conventions.
console --VERSION; expect_code 0 "--VERSION"
[[ "$out" =~ ^Trelwick2c\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version says '$out'"
version=${out#Trelwick2c }
console CLEAN -?; expect_code 0 "CLEAN -?"
[[ "$out" == "Usage: Trelwick2c.exe clean (--printer NAME... | --all)"* ]] || fail "clean's help: $out"
console status --printer --json; expect_code 2 "--printer --json"
grep -q "not the option --json" "$work/$run.stderr" || fail "--printer --json: $(cat "$work/$run.stderr")"
console STATUS --PRINTER "calder lx9 NETWORK" --Json; expect_code 0 "a printer named in other letters"
json "d['format_version'] == 1 and d['program_version'] == '$version' and [p['name'] for p in d['printers']] == ['$net'] and d['printers'][0]['status'] == 'ready'"
echo "ok   --version, COMMAND -?, options and printer names whatever their case, --printer --json refused"

# A name the system code page cannot hold is refused before anything else.
console status --printer "打印机"; expect_code 2 "a name outside the code page"
grep -q "打印机.*code page" "$work/$run.stderr" || fail "the refusal does not say why: $(cat "$work/$run.stderr")"
# Standard output that cannot be written is a failure, not a success.
(cd "$folder" && timeout 120 "$WINE_BIN" ./Trelwick2c.exe status --printer "$net" >/dev/full 2>"$work/$run.stderr")
code=$?; expect_code 1 "standard output on a full disk"
# In a console window (here a terminal) names are written in Unicode and read right;
# JSON is UTF-8 wherever it goes.
shown=$(cd "$folder" && script -qec "timeout 120 '$WINE_BIN' ./Trelwick2c.exe status --printer 'Café Drucker'" /dev/null | tr -d '\r')
grep -q "Café Drucker$" <<<"$shown" || fail "a non-ASCII name in a console window: $(printf '%s' "$shown" | od -c | head -5)"
console status --printer "Café Drucker" --json; expect_code 3 "an unknown non-ASCII name"
json "d['printers'][0]['name'] == 'Café Drucker' and d['printers'][0]['result']['code'] == 'not-found'"
echo "ok   a name outside the code page refused (exit 2), a full standard output is exit 1, Unicode to a console window"

# A job title chosen by whoever printed reaches the terminal escaped, not as control codes.
python3 - "$(lx9_port net raw)" <<'PY' || fail "cannot print the document with the odd title"
import socket, sys
doc = (b"%!PS-Adobe-3.0\n%%Title: Plan\x1b[2J\x1b]0;owned\x07 A\n%%BoundingBox: 0 0 595 842\n%%Pages: 1\n"
       b"%%EndComments\nshowpage\n%%EOF\n")
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10) as s:
    s.sendall(doc)
    s.shutdown(socket.SHUT_WR)
    s.recv(100)
PY
for _ in $(seq 50); do grep -q '"event":"postscript"' "$LX9_WORK/net.log" && break; sleep 0.2; done
console jobs --printer "$net"; expect_code 0 "jobs with an odd title"
grep -q 'Plan\\x1B\[2J\\x1B\]0;owned\\x07 A' <<<"$out" || fail "the title is not shown escaped: $out"
[ "$(printf '%s' "$out" | tr -d -c '\033\007' | wc -c)" = 0 ] || fail "control characters reached the output"
echo "ok   a job title's escape sequences are shown as text"

# ---- The run's time limit, whatever a library call does.
lx9_switch local "fault silent on" || fail "cannot make the local printer silent"
console nozzle-check --all --json --timeout 8; expect_code 5 "nozzle check with a printer that never answers"
[ "$took" -lt 60 ] || fail "the run took $took s with --timeout 8"
json "sorted((p['name'], p['result']['code']) for p in d['printers']) == [('$local', 'not-finished'), ('$net', 'done')]"
json "[p['model_check'] for p in d['printers'] if p['name'] == '$local'] == [None] and d['timeout_seconds'] == 8"
grep -q "\"event\":\"raw\".*\"bytes\":36,.*\"hex\":\"$nozzle_check_hex\"" "$LX9_WORK/net.log" || fail "no nozzle check at the network printer"
python3 - "$history/Maintenance.csv" "$net" <<'PY' || fail "maintenance history: $(cat "$history/Maintenance.csv" 2>&1)"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
assert [(r["printer"], r["operation"], r["result"]) for r in rows] == [(sys.argv[2], "nozzle-check", "done")], rows
PY
echo "ok   a printer that never answers: the run ended after $took s (--timeout 8), the other printer done and recorded (exit 5)"

console status --printer "$local" --timeout 5; expect_code 6 "status of the silent printer alone"
grep -q "result: *not-finished" <<<"$out" || fail "not reported as not finished: $out"

metrics_dir="$work/$run.textfile"
rm -rf "$metrics_dir"; mkdir -p "$metrics_dir"
prom="$metrics_dir/trelwick.prom"
console metrics --output "$(winpath "$prom")" --timeout 8; expect_code 5 "metrics with a printer that never answers"
[ -z "$out" ] || fail "metrics --output wrote to standard output: $out"
"$PROMTOOL" check metrics <"$prom" >"$work/$run.promtool" 2>&1 || fail "promtool refuses the metrics: $(cat "$work/$run.promtool")"
grep -q "^trelwick_printer_finished{printer=\"$local\"} 0$" "$prom" || fail "the silent printer is not marked unfinished: $(cat "$prom")"
grep -q "^trelwick_printer_up{printer=\"$net\"} 1$" "$prom" || fail "the network printer is not up: $(cat "$prom")"
grep -q "^trelwick_build_info{version=\"$version\"} 1$" "$prom" || fail "no build info: $(cat "$prom")"
stamp=$(grep '^trelwick_last_run_timestamp_seconds ' "$prom" | cut -d' ' -f2)
[ -n "$stamp" ] && [ $(( $(date +%s) - stamp )) -lt 120 ] && [ $(( stamp - $(date +%s) )) -lt 5 ] || fail "run time $stamp, now $(date +%s)"
[ "$(ls "$metrics_dir")" = trelwick.prom ] || fail "files left beside the metrics: $(ls "$metrics_dir")"
lx9_switch local "fault silent off" || fail "cannot make the local printer answer again"
echo "ok   metrics --output with a printer that never answers: whole, checked by promtool, the printer not finished"

# ---- Metrics on every run: no served printer, settings missing.
bare="$work/$run.bare"
rm -rf "$bare"; cp -r "$folder" "$bare"
printf 'PRINTER_NUM=1\r\nPRINTER1=ZELKA Calder LX7\r\n' >"$bare/Settings/Printer.ini"
run_bare() { out=$(cd "$bare" && timeout 120 "$WINE_BIN" ./Trelwick2c.exe "$@" 2>"$work/$run.stderr"); code=$?; }
run_bare metrics --output "$(winpath "$prom")"; expect_code 3 "metrics without a served printer"
grep -q '^trelwick_last_run_exit_code 3$' "$prom" && ! grep -q '^trelwick_printer_up{' "$prom" || fail "no-printer metrics: $(cat "$prom")"
rm "$bare/Settings/Media.ini"
run_bare metrics --output "$(winpath "$prom")"; expect_code 1 "metrics with the settings missing"
grep -q '^trelwick_last_run_exit_code 1$' "$prom" && grep -q "^trelwick_build_info{version=\"$version\"} 1$" "$prom" \
  || fail "settings-missing metrics: $(cat "$prom")"
"$PROMTOOL" check metrics <"$prom" >"$work/$run.promtool" 2>&1 || fail "promtool refuses: $(cat "$work/$run.promtool")"
run_bare metrics --output "$(winpath "$work/$run.no-such-folder/trelwick.prom")"; expect_code 1 "metrics to a folder that does not exist"
[ "$(ls "$metrics_dir")" = trelwick.prom ] || fail "files left beside the metrics: $(ls "$metrics_dir")"
echo "ok   metrics --output on every run: no served printer (exit 3), settings missing (exit 1), an unwritable file (exit 1)"
echo "PASS console time limit and metrics"
