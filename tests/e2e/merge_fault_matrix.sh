#!/usr/bin/env bash
# Joins the fault matrix shards' cells (<work>/fault-matrix.<N>.out, written by
# run_fault_matrix.sh) into the one table <work>/fault-matrix.md, in the shards' order.
# Fails when a shard did not run to its end or any cell failed.
# Usage: merge_fault_matrix.sh <work folder> <number of shards>
set -uo pipefail
work=$1 shards=$2
table="$work/fault-matrix.md"
status=0
cells=() times=()
for ((n = 1; n <= shards; n++)); do
  out="$work/fault-matrix.$n.out"
  if [ ! -s "$work/fault-matrix.$n.seconds" ] || ! grep -q '^CELL ' "$out" 2>/dev/null; then
    echo "FAIL shard $n of the fault matrix did not run to its end ($out)"
    status=1
    continue
  fi
  times+=("$(cat "$work/fault-matrix.$n.seconds")")
  mapfile -t -O "${#cells[@]}" cells < <(grep '^CELL ' "$out" | sed 's/^CELL //')
done
{
  echo "Fault matrix on \"Calder LX9 Network\" (lx9sim --speed 50, link answer time 1000 ms), in $shards shards" \
       "run side by side, each one program start: ${times[*]} s."
  echo
  echo "| Operation | Fault | Message seen | Icon | Time (ms) | Bound (ms) | Verdict | At the printer |"
  echo "|---|---|---|---|---|---|---|---|"
  for cell in "${cells[@]}"; do
    awk -F'|' '{ printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8 }' <<<"$cell"
  done
} >"$table"
failed=$(grep -c '| FAIL |' "$table")
echo "fault matrix table: $table (${#cells[@]} cells, $failed failed)"
[ "$failed" = 0 ] || status=1
exit $status
