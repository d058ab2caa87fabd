#!/usr/bin/env bash
# Joins the fault matrix shards' cells (<work>/fault-matrix.<N>.out, written by
# run_fault_matrix.sh) into the one table <work>/fault-matrix.md, in the table's order.
# The table must be whole: every operation of the driver's own table (its TABLE lines)
# met every fault (its FAULT lines) exactly once across the shards. It fails on a shard
# that did not run to its end or failed, on output of another run than this one (the
# lanes' run-id), on a missing or repeated cell, on a name the driver's table does not
# have, and on any failed cell.
# Usage: merge_fault_matrix.sh <work folder> <number of shards>
set -uo pipefail
work=$1 shards=$2
table="$work/fault-matrix.md"
run_id=$(cat "${TRELWICK_LANES:?the lanes folder}/run-id" 2>/dev/null) || { echo "FAIL no run-id in $TRELWICK_LANES"; exit 1; }
status=0
problem() { echo "FAIL $*"; status=1; }

outs=() times=()
for ((n = 1; n <= shards; n++)); do
  out="$work/fault-matrix.$n.out"
  if [ ! -s "$out" ]; then problem "shard $n wrote nothing ($out)"; continue; fi
  [ "$(sed -n 's/^RUN //p' "$out")" = "$run_id" ] || { problem "shard $n's output is of another run ($out)"; continue; }
  end=$(sed -n 's/^END //p' "$out")
  [ -n "$end" ] || { problem "shard $n did not run to its end"; continue; }
  [ "$end" = 0 ] || problem "shard $n failed (exit $end)"
  outs+=("$out")
  times+=("$(sed -n 's/^SECONDS //p' "$out")")
done
[ ${#outs[@]} -gt 0 ] || { echo "FAIL no shard output"; exit 1; }

# The driver's table, the same in every shard.
operations=$(grep '^TABLE ' "${outs[0]}" | cut -d' ' -f2-)
faults=$(grep '^FAULT ' "${outs[0]}" | cut -d' ' -f2-)
[ -n "$operations" ] && [ -n "$faults" ] || problem "shard output without the driver's table"
for out in "${outs[@]:1}"; do
  [ "$(grep '^TABLE ' "$out" | cut -d' ' -f2-)" = "$operations" ] && [ "$(grep '^FAULT ' "$out" | cut -d' ' -f2-)" = "$faults" ] \
    || problem "$out lists another table than ${outs[0]}"
done

cells=$(grep -h '^CELL ' "${outs[@]}" | sed 's/^CELL //')
# Each cell "operation|fault" of the table once; and no other.
declare -A count=()
while IFS='|' read -r operation fault _; do
  [ -n "$operation" ] && count["$operation|$fault"]=$(( ${count["$operation|$fault"]:-0} + 1 ))
done <<<"$cells"
rows=()
while IFS= read -r operation; do
  while IFS= read -r fault; do
    key="$operation|$fault"
    case ${count[$key]:-0} in
      1) rows+=("$(awk -F'|' -v o="$operation" -v f="$fault" '$1 == o && $2 == f { print; exit }' <<<"$cells")") ;;
      0) problem "no cell for $operation / $fault" ;;
      *) problem "${count[$key]} cells for $operation / $fault" ;;
    esac
    unset 'count[$key]'
  done <<<"$faults"
done <<<"$operations"
for key in "${!count[@]}"; do problem "a cell the driver's table does not have: $key"; done

{
  echo "Fault matrix on \"Calder LX9 Network\" (lx9sim --speed 50, link answer time 1000 ms), in $shards shards" \
       "run side by side, each one program start: ${times[*]} s."
  echo
  echo "| Operation | Fault | Message seen | Icon | Time (ms) | Bound (ms) | Verdict | At the printer |"
  echo "|---|---|---|---|---|---|---|---|"
  for cell in "${rows[@]}"; do
    awk -F'|' '{ printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8 }' <<<"$cell"
  done
} >"$table"
failed=$(grep -c '| FAIL |' "$table")
echo "fault matrix table: $table (${#rows[@]} cells of $(($(wc -l <<<"$operations") * $(wc -l <<<"$faults"))), $failed failed)"
[ "$failed" = 0 ] || status=1
exit $status
