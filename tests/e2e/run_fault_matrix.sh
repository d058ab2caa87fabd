#!/usr/bin/env bash
# The fault matrix, or one shard of it: one start of the program on a fresh copy of the
# program folder, one virtual printer working fast, the driver's fault-matrix case over
# every (operation, fault) cell asked for, and the markdown table of what was seen:
# <work>/fault-matrix.md, or <work>/fault-matrix.<shard>.md for a shard
# (tests/e2e/merge_fault_matrix.sh joins the shards' tables).
# Usage: run_fault_matrix.sh <program folder> <driver.exe> <work folder> <lx9sim>
#        [shard=N] [operations=a,b] [faults=silent,...] [printer=Calder LX9 Local]
set -uo pipefail
program=$1 driver=$2 work=$3
export LX9SIM=$4
shift 4
printer="Calder LX9 Network"
shard=
extra=()
for arg in "$@"; do
  case $arg in
    printer=*) printer=${arg#printer=} ;;
    shard=*) shard=${arg#shard=} ;;
    *) extra+=("$arg") ;;
  esac
done
variant=fault-matrix${shard:+.$shard}
source "$(dirname "$0")/case_setup.sh"
table="$work/$variant.md"
out="$work/$variant.out"
rm -f "$table" "$out"
# The run this shard belongs to (tools/lanes.sh names each start of the lanes): the merge
# takes only outputs of its own run.
run_id=$(cat "${TRELWICK_LANES:-/nonexistent}/run-id" 2>/dev/null || echo "alone-$$-$(date +%s%N)")
echo "RUN $run_id" >"$out"
# The shard's end, written whatever ends it: a shard without it did not run to its end.
finished() { echo "END ${1:-1}" >>"$out"; }
trap 'finished $?; cleanup' EXIT
sim=net; [ "$printer" = "Calder LX9 Local" ] && sim=local

wine_prefix_init || exit 1
# Printer durations 50 times shorter: a sensor alignment takes 3 s.
QSSET32_DLL="$folder/QSSET32.DLL" lx9_install "$folder" --speed 50 >"$work/$variant.install.log" 2>&1 \
  || fail "printer installation: $(tail -3 "$work/$variant.install.log")"
# The link library's shortest sensible answer time: a silent printer costs 1 s per read.
sed -i 's/^AnswerTimeoutMs=.*/AnswerTimeoutMs=1000\r/' "$folder/QLAPI.ini"

texts=()
for id in 40000 40011 70000 901 902 905 906 10900 10901 10902 20900 20902 20903 20904 30900 30901 30902 30903 30904 30905 \
          40900 40901 40902 40903 40904 50904 50954 60202 60900 60901 70900 80900 80901 80902 80903; do
  texts+=("text$id=$(text_of $id)")
done
layout="$work/$variant.layout"
rm -f "$layout"
export TRELWICK2_LAYOUT_CHECK="$(winpath "$layout")"

started=$(date +%s)
timeout 1020 "$WINE_BIN" "$driver" fault-matrix "$(winpath "$folder/Trelwick2.exe")" "printer=$printer" \
  "shots=$(winpath "$work/screenshots")" "control=$(lx9_port $sim control)" "simlog=$(winpath "$LX9_WORK/$sim.log")" "${texts[@]}" "${extra[@]}" \
  | stdbuf -oL tr -d '\r' | tee -a "$out"
status=${PIPESTATUS[0]}
took=$(( $(date +%s) - started ))
echo "SECONDS $took" >>"$out"

{
  echo "Fault matrix on \"$printer\" (lx9sim --speed 50, link answer time 1000 ms), one program start, ${took} s."
  echo
  echo "| Operation | Fault | Message seen | Icon | Time (ms) | Bound (ms) | Verdict | At the printer |"
  echo "|---|---|---|---|---|---|---|---|"
  grep '^CELL ' "$out" | sed 's/^CELL //' | awk -F'|' '{ printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8 }'
} >"$table"
echo "fault matrix table: $table"
# Every dialog the matrix made was measured; the menu page shows in every part of it.
check_layout "$layout" 132
grep -q '^CELL ' "$out" || fail "no cell ran"
[ "$status" = 0 ] || fail "$(grep -c '|FAIL|' "$out") cell(s) failed (exit $status)"
echo "PASS $variant"
exit 0
