#!/usr/bin/env bash
# Long fuzz runs: builds the fuzz tree if needed, then runs each fuzz target (or the ones
# named) for SECONDS, one after the other, and prints the executions per target.
#
#   tools/fuzz.sh SECONDS [TARGET ...]
#   nice -n 19 tools/fuzz.sh 55          # every target, 55 s each, at low priority
#
# Each target keeps what it learns in build/fuzz/long/<target>/corpus (seeded from
# tests/fuzz/corpus/<target> and its regression inputs) and writes a crash input to
# build/fuzz/long/<target>/ with its log beside it. Exits nonzero when any target crashed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [[ $# -lt 1 || ! $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/fuzz.sh SECONDS [TARGET ...]" >&2
  exit 2
fi
seconds=$1
shift

[[ -f build/fuzz/CMakeCache.txt ]] || cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j2 >/dev/null

bin=build/fuzz/tests/fuzz
declare -A maxLen options
while read -r name length extra; do
  [[ -n $name ]] && maxLen[$name]=$length && options[$name]=$extra
done <"$bin/targets.txt"
if [[ $# -gt 0 ]]; then
  targets=("$@")
else
  mapfile -t targets < <(cut -d' ' -f1 "$bin/targets.txt" | sed '/^$/d')
fi

failed=0
start=$(date +%s)
printf '%-24s %14s %10s  %s\n' target executions "per s" result
for target in "${targets[@]}"; do
  if [[ -z ${maxLen[$target]:-} ]]; then
    echo "unknown target: $target" >&2
    exit 2
  fi
  out=build/fuzz/long/$target
  # The seeds are copied: libFuzzer may write into every corpus folder it is given.
  rm -rf "$out/seeds"
  mkdir -p "$out/corpus" "$out/seeds"
  cp -r "tests/fuzz/corpus/$target/." "$out/seeds/"
  [[ -d tests/fuzz/regressions/$target ]] && cp -r "tests/fuzz/regressions/$target/." "$out/seeds/"
  seeds=("$out/seeds")
  set +e
  # shellcheck disable=SC2086 # the options are words
  "$bin/$target" -max_total_time="$seconds" -max_len="${maxLen[$target]}" -timeout=10 ${options[$target]} -print_final_stats=1 \
    -artifact_prefix="$out/" "$out/corpus" "${seeds[@]}" >"$out/log.txt" 2>&1
  status=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log.txt" | tail -1)
  runs=${runs:-0}
  artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$out/log.txt" | tail -1)
  if [[ $status -eq 0 ]]; then
    result="no crash"
  else
    result="CRASH (exit $status) ${artifact:-see $out/log.txt}"
    failed=1
  fi
  printf '%-24s %14s %10s  %s\n' "$target" "$runs" "$((runs / seconds))" "$result"
done
echo "total time: $(($(date +%s) - start)) s for ${#targets[@]} targets of $seconds s each"
exit $failed
