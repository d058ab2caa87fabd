#!/usr/bin/env bash
# Bounded load test of the virtual printer on loopback, as a careless client would load
# it. Stops by itself (every step has a time bound) and ends the printer it started.
#
#   1. lx9sim runs with "ulimit -n 64"; 72 idle link connections are opened (more than
#      the process can hold), then the printer's CPU use is measured over a few seconds
#      from /proc/PID/stat. Goal: under 5 % of one core.
#   2. The idle connections are closed and one raw job of 16 MiB of "1B 40" pairs
#      (8 M reset items) is sent; the printer's peak memory (VmHWM in /proc/PID/status)
#      is read once it took the job. Goal: under 64 MB.
#   3. One PostScript document of 256 MiB (four times the standard sample page) goes
#      through the forwarder as the spooler sends it; it must be taken whole, and the
#      printer's peak memory stays under the same 64 MB.
#
# Usage: tools/load-sim.sh
# Environment (optional): LX9SIM (a built lx9sim; default: built in build/load-sim,
# Release, without sanitizers), LOAD_SECONDS (CPU measuring time, default 3),
# LOAD_WORK (work folder, default a new one under /tmp, removed at the end),
# KEEP_WORK=1 (leave the work folder, with the printer's log).
# Exit code: 0 when all goals are met, 1 when one is missed, 2 on a setup failure.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${LOAD_SECONDS:-3}
work=${LOAD_WORK:-$(mktemp -d /tmp/load-sim.XXXXXX)}
mkdir -p "$work"
pid=

cleanup() {
  local rc=$?
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  if [ "${KEEP_WORK:-0}" != 1 ] && [ -z "${LOAD_WORK:-}" ]; then rm -rf "$work"; fi
  exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM
die() { echo "load-sim: $*" >&2; exit 2; }

if [ -z "${LX9SIM:-}" ]; then
  build="$root/build/load-sim"
  if [ ! -x "$build/lx9sim" ] || [ ! -x "$build/lx9forward" ] ||
     [ -n "$(find "$root/printer/sim" -newer "$build/lx9sim" -name '*.[ch]*' -print -quit)" ]; then
    echo "== building lx9sim (Release) in $build"
    generator=(); command -v ninja >/dev/null && generator=(-G Ninja)
    timeout 300 cmake -S "$root/printer/sim" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null \
      || die "cannot configure lx9sim"
    timeout 600 cmake --build "$build" --target lx9sim lx9forward -j2 >/dev/null || die "cannot build lx9sim"
  fi
  LX9SIM="$build/lx9sim"
fi
[ -x "$LX9SIM" ] || die "no lx9sim at $LX9SIM"
forward="$(dirname "$LX9SIM")/lx9forward"
[ -x "$forward" ] || die "no lx9forward beside $LX9SIM"

log="$work/sim.log"
( ulimit -n 64 && exec "$LX9SIM" --log "$log" ) &
pid=$!
for _ in $(seq 100); do grep -q '"event":"listening"' "$log" 2>/dev/null && break; sleep 0.1; done
grep -q '"event":"listening"' "$log" 2>/dev/null || die "lx9sim did not start"
port_of() { grep -m1 '"event":"listening"' "$log" | grep -o "\"$1_port\":[0-9]*" | cut -d: -f2; }
echo "== lx9sim pid $pid (ulimit -n $(awk '/Max open files/ {print $4}' "/proc/$pid/limits")), raw port $(port_of raw), link port $(port_of link)"

timeout 600 python3 - "$pid" "$(port_of link)" "$(port_of raw)" "$seconds" "$forward" <<'EOF'
import os, socket, subprocess, sys, time

pid, link_port, raw_port, seconds = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
forward = sys.argv[5]
tick = os.sysconf("SC_CLK_TCK")

def cpu_ticks():
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime

def status(key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])  # kB
    return 0

# 1. Idle link connections beyond the file limit.
idle = []
for _ in range(72):
    s = socket.socket()
    s.settimeout(1.0)
    try:
        s.connect(("127.0.0.1", link_port))
        idle.append(s)
    except OSError:
        s.close()
time.sleep(0.5)  # let the printer take in (or turn away) what it can
start_ticks, start = cpu_ticks(), time.monotonic()
time.sleep(seconds)
used = (cpu_ticks() - start_ticks) / tick / (time.monotonic() - start)
turned_away = 0
for s in idle:
    s.settimeout(0.05)
    try:
        if s.recv(1) == b"":
            turned_away += 1
    except socket.timeout:
        pass
    except OSError:
        turned_away += 1
    s.close()
cpu_ok = used < 0.05
print(f"idle:  {len(idle)} link connections opened, {turned_away} turned away by the printer; "
      f"CPU {used * 100:.1f} % of a core over {seconds:g} s (goal < 5 %): {'ok' if cpu_ok else 'MISSED'}", flush=True)
time.sleep(0.3)

# 2. One raw job of 16 MiB of ESC @ pairs.
job = b"\x1b\x40" * (8 * 1024 * 1024)
raw = socket.create_connection(("127.0.0.1", raw_port), timeout=10)
raw.settimeout(300)
t0 = time.monotonic()
raw.sendall(job)
raw.shutdown(socket.SHUT_WR)
taken = False
try:
    taken = raw.recv(1) == b""  # the printer closes once it took the job
except OSError:
    pass
elapsed = time.monotonic() - t0
raw.close()
hwm = status("VmHWM") / 1024
mem_ok = taken and hwm < 64
print(f"raw:   {len(job) >> 20} MiB job {'taken' if taken else 'NOT TAKEN'} in {elapsed:.1f} s; "
      f"peak memory (VmHWM) {hwm:.1f} MB (goal < 64 MB): {'ok' if mem_ok else 'MISSED'}", flush=True)

# 3. A 256 MiB PostScript document through the forwarder.
page = b"%%Page: 1 1\n" + b"%" * (1024 * 1024 - 13) + b"\n"
pages = 256
t0 = time.monotonic()
proc = subprocess.Popen([forward, f"127.0.0.1:{raw_port}"], stdin=subprocess.PIPE, stderr=subprocess.PIPE)
proc.stdin.write(b"%!PS-Adobe-3.0\n%%Title: Load\n")
for _ in range(pages):
    proc.stdin.write(page)
proc.stdin.close()
error = proc.stderr.read().decode(errors="replace").strip()
code = proc.wait()
elapsed = time.monotonic() - t0
hwm = status("VmHWM") / 1024
big_ok = code == 0 and hwm < 64
print(f"big:   {pages} MiB PostScript document {'taken' if code == 0 else 'NOT TAKEN (' + error + ')'} in {elapsed:.1f} s; "
      f"peak memory (VmHWM) {hwm:.1f} MB (goal < 64 MB): {'ok' if big_ok else 'MISSED'}", flush=True)
sys.exit(0 if cpu_ok and mem_ok and big_ok else 1)
EOF
rc=$?
[ $rc -eq 124 ] && echo "load-sim: the load run did not finish in time" >&2
echo "log:   $(wc -l <"$log") lines, $(du -k "$log" | cut -f1) kB"
exit $rc
