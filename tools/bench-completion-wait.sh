#!/usr/bin/env bash
# The program's CPU use while it waits for the printer to finish a long operation: the
# completion wait of the automatic adjustment page, measured from /proc/PID/stat of the
# program's Wine process over 60 s while a virtual printer works on a sensor alignment.
# Beside it, the prefix's wineserver over the same time: under Wine a program's message
# calls are served there, so a loop that keeps asking costs CPU in both.
# For comparison, the same completion wait run by a small program of ours
# (bench_completion_wait.exe) with and without the rest between its passes; without it,
# the wait is the loop that asks again at once.
#
# Then the same for the firmware update's 70 s pause after its stream went out:
# Trelwick2.exe during that pause, beside the pause run by bench_completion_wait.exe as
# the program runs it (resting until a message comes) and as a loop that sleeps 1 ms
# between its passes. Each figure comes with its wake-ups: the voluntary context switches
# per second of the process's threads (each time one blocked and was woken again; under
# Wine every call served by the wineserver is one).
#
# Needs the Windows tree (build/windows) and the native lx9sim (build/native).
# Usage: tools/bench-completion-wait.sh [seconds]      (60 by default; the firmware pause
#        is measured for at most 60 s of its 70)
# Exit 0 when the program stays at or under 2 % of one core in both waits.
set -uo pipefail
source "$(dirname "$0")/bench-env.sh"
seconds=${1:-60}
goal=2

started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  lx9_stop
  wine_stop
}
trap cleanup EXIT
bench_program bench-completion-wait e2e_driver.exe bench_completion_wait.exe
# Printer durations at their real length: a uni-directional pattern takes 150 s.
lx9_install "$folder" --speed 1 >"$work/install.log" 2>&1 || { echo "printer installation failed"; exit 1; }
printer="Calder LX9 Local"

settings=$folder/Settings
source "$root/tools/catalog-text.sh"

# The Linux processes of this prefix whose command line names the program (Windows
# programs and the wineserver); wrappers such as timeout are left out.
wine_pids() {
  python3 - "$1" "$WINEPREFIX" <<'PY'
import os, sys
name, prefix = sys.argv[1], ("WINEPREFIX=" + sys.argv[2]).encode()
found = []
for pid in filter(str.isdigit, os.listdir("/proc")):
    try:
        if "wine" not in os.readlink(f"/proc/{pid}/exe"):
            continue
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            command = f.read().replace(b"\0", b" ").decode(errors="replace")
        with open(f"/proc/{pid}/environ", "rb") as f:
            environment = f.read().split(b"\0")
    except OSError:
        continue
    if name in command and "e2e_driver" not in command and prefix in environment:
        found.append(pid)
print(",".join(found))
PY
}

# Percent of one core that each group of processes used over the seconds given (user +
# system time), all measured over the same interval; a process that ends in between
# gives n/a. Groups are comma-separated pid lists. With wakeups as the first argument,
# each group's figure is followed by its wake-ups per second: the voluntary context
# switches of all its threads (threads that came or went in between are left out).
cpu_percent() {  # [wakeups] seconds group...
  python3 - "$@" <<'PY'
import os, sys, time
args = sys.argv[1:]
wakeups = args[0] == "wakeups"
if wakeups:
    args = args[1:]
seconds, groups = float(args[0]), [[p for p in g.split(",") if p] for g in args[1:]]
tick = os.sysconf("SC_CLK_TCK")
def used(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            text = f.read()
    except OSError:
        return None
    fields = text[text.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])
def switches(pid):
    found = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for tid in tasks:
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        found[(pid, tid)] = int(line.split()[1])
        except OSError:
            pass
    return found
def sample():
    return [[used(p) for p in g] for g in groups], [{k: v for p in g for k, v in switches(p).items()} for g in groups]
(before, woken_before), start = sample(), time.monotonic()
time.sleep(seconds)
(after, woken_after), took = sample(), time.monotonic() - start
out = []
for b, a, wb, wa in zip(before, after, woken_before, woken_after):
    # A process that was not there for the whole time gives no figure.
    whole = b and all(x is not None and y is not None for x, y in zip(b, a))
    ticks = sum(y - x for x, y in zip(b, a)) if whole else 0
    out.append(f"{ticks / tick / took * 100:.2f}" if whole else "n/a")
    if wakeups:
        woken = sum(wa[k] - wb[k] for k in wb if k in wa)
        out.append(f"{woken / took:.1f}" if whole else "n/a")
print(" ".join(out))
PY
}

echo "== Trelwick2.exe: a uni-directional sensor alignment, ${seconds} s of its completion wait"
marker=$work/waiting
(cd "$folder" && timeout $((seconds + 200)) "$WINE_BIN" ./e2e_driver.exe bench-wait "$(winpath "$folder/Trelwick2.exe")" \
  "printer=$printer" "caption=$(text_of 0)" "text10902=$(text_of 10902)" \
  "marker=$(winpath "$marker")" "seconds=$((seconds + 10))") >"$work/driver.log" 2>&1 &
driver=$!
started+=("$driver")
for _ in $(seq 600); do [ -e "$marker" ] && break; sleep 0.2; done
[ -e "$marker" ] || { echo "the wait did not start:"; cat "$work/driver.log"; exit 1; }
sleep 3
pids=$(wine_pids Trelwick2.exe)
[ -n "$pids" ] || { echo "no Trelwick2.exe process"; exit 1; }
read -r program woken server server_woken < <(cpu_percent wakeups "$seconds" "$pids" "$(wine_pids wineserver)")
echo "   Trelwick2.exe (pid ${pids%,}): $program % of a core, $woken wake-ups/s; the prefix's wineserver meanwhile: $server %, $server_woken wake-ups/s"
wait "$driver"
grep -q "^PASS" "$work/driver.log" || { echo "the driver failed:"; cat "$work/driver.log"; exit 1; }

declare -A figure woke servers server_woke
for mode in rest spin; do
  echo "== bench_completion_wait.exe, ${mode}: ${seconds} s of the same wait"
  lx9_control local "busy $(( (seconds + 80) * 1000 ))" >/dev/null
  (cd "$folder" && timeout $((seconds + 80)) "$WINE_BIN" ./bench_completion_wait.exe "$printer" $((seconds + 20)) "$mode") \
    >"$work/bench-$mode.log" 2>&1 &
  bench=$!
  started+=("$bench")
  sleep 4
  pids=$(wine_pids bench_completion_wait.exe)
  [ -n "$pids" ] || { echo "no bench process"; cat "$work/bench-$mode.log"; exit 1; }
  read -r "figure[$mode]" "woke[$mode]" "servers[$mode]" "server_woke[$mode]" < \
    <(cpu_percent wakeups "$seconds" "$pids" "$(wine_pids wineserver)")
  wait "$bench"
  echo "   $(tail -1 "$work/bench-$mode.log" | tr -d '\r'): ${figure[$mode]} % of a core, ${woke[$mode]} wake-ups/s (pid ${pids}); wineserver ${servers[$mode]} %, ${server_woke[$mode]} wake-ups/s"
done

# The firmware update's pause: a file for the update and the network printer, which the
# waits above left alone, at its real speed (it restarts for 60 s after the stream); the
# program's pause measured from 3 s after its wait dialog showed.
pause_seconds=$(( seconds < 60 ? seconds : 60 ))
python3 "$root/tools/make_upg.py" "$work/new.upg" --version I01100 --size 256K >/dev/null ||
  { echo "make_upg.py failed"; exit 1; }
echo "== Trelwick2.exe: a firmware update, ${pause_seconds} s of its pause after the stream"
marker=$work/pausing
rm -f "$marker"
(cd "$folder" && timeout $((pause_seconds + 400)) "$WINE_BIN" ./e2e_driver.exe bench-firmware-pause \
  "$(winpath "$folder/Trelwick2.exe")" "printer=Calder LX9 Network" "caption=$(text_of 0)" "installed=I01000" \
  "newer=$(winpath "$work/new.upg")" "text70903=$(text_of 70903)" "marker=$(winpath "$marker")" \
  "seconds=$((pause_seconds + 4))") >"$work/driver-firmware.log" 2>&1 &
driver=$!
started+=("$driver")
for _ in $(seq 600); do [ -e "$marker" ] && break; sleep 0.2; done
[ -e "$marker" ] || { echo "the firmware update did not start:"; cat "$work/driver-firmware.log"; exit 1; }
sleep 3
pids=$(wine_pids Trelwick2.exe)
[ -n "$pids" ] || { echo "no Trelwick2.exe process"; exit 1; }
read -r pause_program pause_woken pause_server pause_server_woken < \
  <(cpu_percent wakeups "$pause_seconds" "$pids" "$(wine_pids wineserver)")
echo "   Trelwick2.exe (pid ${pids%,}): $pause_program % of a core, $pause_woken wake-ups/s; wineserver: $pause_server %, $pause_server_woken wake-ups/s"
wait "$driver"
grep -q "^PASS" "$work/driver-firmware.log" || { echo "the driver failed:"; cat "$work/driver-firmware.log"; exit 1; }

declare -A pause_figure pause_woke pause_servers pause_server_woke
for mode in rest sleep; do
  echo "== bench_completion_wait.exe pause, ${mode}: ${pause_seconds} s of the same pause"
  (cd "$folder" && timeout $((pause_seconds + 60)) "$WINE_BIN" ./bench_completion_wait.exe pause $((pause_seconds + 8)) "$mode") \
    >"$work/bench-pause-$mode.log" 2>&1 &
  bench=$!
  started+=("$bench")
  sleep 4
  pids=$(wine_pids bench_completion_wait.exe)
  [ -n "$pids" ] || { echo "no bench process"; cat "$work/bench-pause-$mode.log"; exit 1; }
  read -r "pause_figure[$mode]" "pause_woke[$mode]" "pause_servers[$mode]" "pause_server_woke[$mode]" < \
    <(cpu_percent wakeups "$pause_seconds" "$pids" "$(wine_pids wineserver)")
  wait "$bench"
  echo "   $(tail -1 "$work/bench-pause-$mode.log" | tr -d '\r'): ${pause_figure[$mode]} % of a core, ${pause_woke[$mode]} wake-ups/s (pid ${pids}); wineserver ${pause_servers[$mode]} %, ${pause_server_woke[$mode]} wake-ups/s"
done

echo
printf '%-56s %9s %10s %11s %10s\n' "completion wait, ${seconds} s under Wine" "process" "wake-ups/s" "wineserver" "wake-ups/s"
printf '%-56s %8s%% %10s %10s%% %10s\n' "Trelwick2.exe (rests between passes)" "$program" "$woken" "$server" "$server_woken"
printf '%-56s %8s%% %10s %10s%% %10s\n' "the same wait in bench_completion_wait.exe, resting" "${figure[rest]}" \
  "${woke[rest]}" "${servers[rest]}" "${server_woke[rest]}"
printf '%-56s %8s%% %10s %10s%% %10s\n' "the same wait without the rest (a spinning loop)" "${figure[spin]}" \
  "${woke[spin]}" "${servers[spin]}" "${server_woke[spin]}"
echo
printf '%-56s %9s %10s %11s %10s\n' "firmware pause, ${pause_seconds} s under Wine" "process" "wake-ups/s" "wineserver" "wake-ups/s"
printf '%-56s %8s%% %10s %10s%% %10s\n' "Trelwick2.exe (rests until a message comes)" "$pause_program" "$pause_woken" \
  "$pause_server" "$pause_server_woken"
printf '%-56s %8s%% %10s %10s%% %10s\n' "the same pause in bench_completion_wait.exe, resting" "${pause_figure[rest]}" \
  "${pause_woke[rest]}" "${pause_servers[rest]}" "${pause_server_woke[rest]}"
printf '%-56s %8s%% %10s %10s%% %10s\n' "the same pause sleeping 1 ms between passes" "${pause_figure[sleep]}" \
  "${pause_woke[sleep]}" "${pause_servers[sleep]}" "${pause_server_woke[sleep]}"
printf 'goal: at most %s %% of a core for the program in each wait (percent of one core)\n' "$goal"
python3 -c "import sys; sys.exit(0 if float('$program') <= $goal and float('$pause_program') <= $goal else 1)"
