#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang) and runs each one for a
# bounded time, all at once; fails on any crash, sanitizer report, leak, hang,
# memory blow-up or model mismatch.
#
#   bash .ci/fuzz.sh            60 s a target
#   bash .ci/fuzz.sh SECONDS    that long a target
#   bash .ci/fuzz.sh --smoke    10 s a target
#
# DRAV_FUZZ_BUILD names the build folder (default build/fuzz), DRAV_FUZZ_OUT
# where each target's grown corpus, log and findings go (default
# build/fuzz-runs/<target>). A finding is saved there as crash-*, leak-*,
# timeout-* or oom-*; rerun it with the replay program of any build:
#   build/debug/fuzz/fuzz_<target> build/fuzz-runs/<target>/findings/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
case "${1:-}" in
  "") ;;
  --smoke) seconds=10 ;;
  *[!0-9]* | 0)
    echo "usage: $0 [SECONDS | --smoke]" >&2
    exit 2
    ;;
  *) seconds=$1 ;;
esac

build=${DRAV_FUZZ_BUILD:-build/fuzz}
out=${DRAV_FUZZ_OUT:-build/fuzz-runs}
targets=(config data_files layer_decision knapsack samplediff)

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

pids=()
for target in "${targets[@]}"; do
  dir=$out/$target
  rm -rf "$dir/findings"
  mkdir -p "$dir/corpus" "$dir/findings"
  # The grown corpus comes first: libFuzzer adds new inputs only there and
  # leaves the committed seeds alone. One input may take 10 s at most.
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$dir/findings/" \
    "$dir/corpus" "fuzz/corpus/$target" >"$dir/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  dir=$out/$target
  status=0
  wait "${pids[$i]}" || status=$?
  stat() { sed -n "s/^stat::$1: *//p" "$dir/log" | tail -n 1; }
  findings=$(find "$dir/findings" -type f | wc -l)
  # The corpus as libFuzzer last reported it: inputs kept / their bytes.
  corpus=$(grep -ao 'corp: [0-9]*/[0-9a-zA-Z]*' "$dir/log" | tail -n 1 | cut -d' ' -f2 || true)
  printf 'fuzz_%-15s %10s executions in %s s (%s/s), corpus %s, %s findings, status %s\n' \
    "$target" "$(stat number_of_executed_units)" "$seconds" "$(stat average_exec_per_sec)" \
    "${corpus:-?}" "$findings" "$status"
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    failed=1
    echo "--- fuzz_$target: end of $dir/log" >&2
    tail -n 60 "$dir/log" >&2
  fi
done
exit "$failed"
