#!/usr/bin/env bash
# The files several programs append to, under Wine with the real Windows functions: two
# processes append records to one maintenance history and lines to one program log at
# once, across both files' rotation sizes, and every record and line is kept, in each
# process's order (the size check, the move aside and the append are one step under a
# system-wide lock); a last line cut short does not swallow the next record; a name a
# spreadsheet would run as a formula is written as text; and reading a history file far
# beyond its size takes only its end, in little memory.
# Usage: run_history_processes.sh <history_append.exe> <work folder>
set -uo pipefail
harness=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
export TRELWICK_ROOT=${TRELWICK_ROOT:-$(cd "$here/../.." && pwd)}
source "$TRELWICK_ROOT/tools/wine-env.sh"
run=${E2E_NAME:-history_processes}
fail() { echo "FAIL history across processes: $*"; exit 1; }
policy='HKLM\Software\Policies\ZELKA\Trelwick 2'
wine_reg() { timeout 60 "$WINE_BIN" reg "$@" >/dev/null 2>&1; }
# The lane's prefix serves the cases after this one: the policy goes with the case.
trap 'wine_reg delete "$policy" /f' EXIT

wine_prefix_init
folder="$work/$run"
rm -rf "$folder"; mkdir -p "$folder"
# The log goes where the history is: the machine-wide folder.
wine_reg add "$policy" /v DataFolder /t REG_SZ /d "$(winpath "$folder")" /f || fail "cannot set the policy's folder"
count=3500  # two processes: about 1.3 times the history's and the log's 256 KiB
# A last line cut short, as a full disk or a program ended mid-write leaves it.
printf 'time,printer,operation,result,inks,tank,source\r\n2026-12-16 09:05:07,Torn,cle' >"$folder/Maintenance.csv"
go="$folder/go"
for tag in A B; do
  timeout 300 "$WINE_BIN" "$harness" append "$(winpath "$folder")" $tag $count "$(winpath "$go")" >"$folder/$tag.out" 2>&1 &
done
sleep 1; touch "$go"
wait %1; a=$?; wait %2; b=$?
[ $a = 0 ] && [ $b = 0 ] || fail "the appending processes: $(cat "$folder/A.out" "$folder/B.out")"
[ -f "$folder/Maintenance.1.csv" ] && [ -f "$folder/Trelwick2.log.1" ] || fail "no file was moved aside: $(ls "$folder")"

python3 - "$folder" $count <<'PY' || exit 1
import csv, re, sys
folder, count = sys.argv[1], int(sys.argv[2])
def fail(why):
    print("FAIL history across processes:", why); sys.exit(1)
rows = []
for name in ("Maintenance.1.csv", "Maintenance.csv"):
    with open(f"{folder}/{name}", newline="") as f:
        lines = f.read().split("\r\n")
    if lines[0] != "time,printer,operation,result,inks,tank,source":
        fail(f"{name} starts with {lines[0]!r}")
    rows += [line for line in lines[1:] if line]
if rows[0] != "2026-12-16 09:05:07,Torn,cle":
    fail(f"the cut line did not stay a line of its own: {rows[0]!r}")
for tag in "AB":
    got = [r.split(",")[3] for r in rows if r.split(",")[1] == tag]
    if got != [f"r{i}" for i in range(count)]:
        missing = count - len(set(got))
        fail(f"history: {tag} kept {len(got)} of {count} records ({missing} lost), in order: {got == sorted(got, key=lambda r: int(r[1:]))}")
    cell = f"'=HYPERLINK(\"\"http://example.com\"\",\"\"{tag}\"\")"
    if not any(f',"{cell}",clean,done,' in r for r in rows):
        fail(f"the formula name of {tag} is not written as text: {[r for r in rows if 'HYPERLINK' in r]}")
lines = []
for name in ("Trelwick2.log.1", "Trelwick2.log"):
    with open(f"{folder}/{name}", encoding="latin-1") as f:
        lines += [l.rstrip("\r\n") for l in f]
for tag in "AB":
    got = [int(m.group(1)) for l in lines if (m := re.fullmatch(r"\S+ \S+ " + tag + r" (\d+): a line of the program log", l))]
    if got != list(range(count)):
        fail(f"log: {tag} kept {len(got)} of {count} lines")
print(f"ok   two processes appended {count} records and {count} log lines each across the rotation sizes: every one kept, in order")
print("ok   the cut last line stayed a line of its own; the formula names are written as text")
PY

# Reading a history far beyond its size (64 MiB) takes only its end.
python3 - "$folder/Maintenance.csv" <<'PY'
import sys
line = b"2026-12-16 09:05:07,Big,clean,done,K=82 C=67 M=74 Y=91,80,console\r\n"
with open(sys.argv[1], "wb") as f:
    f.write(b"time,printer,operation,result,inks,tank,source\r\n")
    f.write(line * (64 * 1024 * 1024 // len(line)))
    f.write(b"2026-12-16 09:05:08,Newest,clean,ink-low,,,window\r\n")
PY
read_out=$(timeout 120 "$WINE_BIN" "$harness" read "$(winpath "$folder")" 20 2>&1)
[[ "$read_out" =~ ^records\ 20\ newest\ Newest,ink-low\ peak-kb\ ([0-9]+) ]] || fail "reading the big history: $read_out"
peak=${BASH_REMATCH[1]}
[ "$peak" -lt 40000 ] || fail "reading a 64 MiB history took $peak KiB at its peak"
echo "ok   a 64 MiB history: the newest records read with a peak of $peak KiB"
echo "PASS history and log across processes"
