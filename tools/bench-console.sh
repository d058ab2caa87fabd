#!/usr/bin/env bash
# Many printers at once: the console program's `status --all` over sixteen virtual
# printers on loopback, four of them silent (a printer that is off holds each question
# for the link library's whole answer time), beside `status` of one silent printer alone
# and of one answering printer alone. The console asks the printers side by side, each
# on its own channel, so the sixteen take about as long as the slowest one.
#
# Needs the Windows tree (build/windows) and the native lx9sim (build/native).
# Usage: tools/bench-console.sh [rounds]      (median of 3 by default)
# Exit 0 when status --all takes at most 1.5 times one silent printer alone.
set -uo pipefail
source "$(dirname "$0")/bench-env.sh"
rounds=${1:-3}
goal=1.5
count=16 silent=4

cleanup() { lx9_stop; wine_stop; }
trap cleanup EXIT
bench_program bench-console
[ -f "$folder/Trelwick2c.exe" ] || { echo "missing Trelwick2c.exe: build the windows tree"; exit 2; }

# p01 ... p16: odd ones on the network channel (SNMP), even ones on the local channel.
# p01 and p02 are the standard "Calder LX9 Network" and "Calder LX9 Local"; the others
# are "Bench LX9 03" to "Bench LX9 16". The last four are silent.
extras=() ini_ports=()
for i in $(seq -w 1 $count); do
  lx9_start "p$i" --speed 50 || exit 1
done
forward="$(dirname "$LX9SIM")/lx9forward"
[ -x "$forward" ] || forward="$LX9SIM forward"
for i in $(seq -w 3 $count); do
  port="BENCH$i:"
  extras+=(--extra "Bench LX9 $i,$port,|$forward 127.0.0.1:$(lx9_port "p$i" raw)")
  if ((10#$i % 2)); then
    ini_ports+=("$port=network 127.0.0.1 $(lx9_port "p$i" snmp) $(lx9_port "p$i" link)")
  else
    ini_ports+=("$port=local 127.0.0.1 $(lx9_port "p$i" link)")
  fi
  ((10#$i > count - silent)) && lx9_control "p$i" "fault silent on" >/dev/null
done
"$root/tools/install-printers.sh" "$folder" "$LX9SIM" \
  "$(lx9_port p01 raw),$(lx9_port p01 snmp),$(lx9_port p01 link)" "$(lx9_port p02 raw),$(lx9_port p02 link)" \
  "${extras[@]}" >"$work/install.log" 2>&1 || { echo "printer installation failed: $(tail -3 "$work/install.log")"; exit 1; }
# QLAPI.ini with every port, and the answer time the installation gives (3 s).
{
  printf '[Ports]\r\nLX9NET:=network 127.0.0.1 %s %s\r\nLX9USB:=local 127.0.0.1 %s\r\n' \
    "$(lx9_port p01 snmp)" "$(lx9_port p01 link)" "$(lx9_port p02 link)"
  for line in "${ini_ports[@]}"; do printf '%s\r\n' "$line"; done
  printf '[Options]\r\nConnectTimeoutMs=2000\r\nAnswerTimeoutMs=3000\r\n'
} >"$folder/QLAPI.ini"

# seconds ARGS...: the wall time of one run of the console program, from its start
# under Wine to its end; $code is its exit code.
seconds() {
  local started=$EPOCHREALTIME
  (cd "$folder" && timeout 300 "$WINE_BIN" ./Trelwick2c.exe "$@" >"$work/last.out" 2>&1)
  code=$?
  awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

wineserver -p 60 2>/dev/null  # one wineserver for all the runs
seconds status --printer "Calder LX9 Network" >/dev/null  # the first start under Wine is slower
all=() one_silent=() one_answering=()
for _ in $(seq "$rounds"); do
  seconds status --all >"$work/all.seconds"
  all+=("$(cat "$work/all.seconds")")
  all_code=$code
  cp "$work/last.out" "$work/all.out"
  one_silent+=("$(seconds status --printer "Bench LX9 $count")")
  one_answering+=("$(seconds status --printer "Calder LX9 Network")")
done
t_all=$(median "${all[@]}") t_silent=$(median "${one_silent[@]}") t_answering=$(median "${one_answering[@]}")
answered=$(grep -c 'result: *done' "$work/all.out" || true)
sum=$(awk -v s="$t_silent" -v a="$t_answering" -v n=$count -v q=$silent 'BEGIN { printf "%.1f", q * s + (n - q) * a }')
ratio=$(awk -v a="$t_all" -v s="$t_silent" 'BEGIN { printf "%.2f", a / s }')

echo "status --all over $count printers ($silent silent, $((count - silent)) answering), median of $rounds:"
printf '  %-44s %6s s   (each round: %s; exit %s, %s printers answered)\n' "status --all" "$t_all" "${all[*]}" "$all_code" "$answered"
printf '  %-44s %6s s   (each round: %s)\n' "one silent printer alone" "$t_silent" "${one_silent[*]}"
printf '  %-44s %6s s   (each round: %s)\n' "one answering printer alone" "$t_answering" "${one_answering[*]}"
printf '  %-44s %6s s\n' "the printers one after another (estimate)" "$sum"
printf '  ratio status --all / one silent printer: %s (goal: at most %s)\n' "$ratio" "$goal"
[ "$all_code" = 5 ] || echo "  note: status --all ended with $all_code (5 expected: the silent ones fail)"
awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r <= g) }'
