#!/usr/bin/env bash
# Every benchmark, then each target's measured figure beside its goal: the
# analyser against the analyser of commit e3f2be0 (built here from that
# commit) and against the limit (bench/analyser/Limit.cpp) on generated
# inputs, back to back and after idle, each case's phases, the knapsack
# kernel, then samplediff's own (bench/samplediff/run.sh, when present).
#   bench/run.sh [--smoke] [--build-dir DIR]
# --smoke runs small sizes in a few minutes, to check that everything still
# builds, runs and decides as the baseline does; the full run takes about
# fifteen minutes, a third of it the pauses before the runs after idle. The
# default build folder is build/bench, the baseline's is that folder with
# "-baseline".
set -euo pipefail
baseline_commit=e3f2be0
root=$(cd "$(dirname "$0")/.." && pwd)
smoke=()
build="$root/build/bench"
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) smoke=(--smoke) ;;
    --build-dir) build=$2; shift ;;
    *) echo "usage: bench/run.sh [--smoke] [--build-dir DIR]" >&2; exit 2 ;;
  esac
  shift
done

# Absolute, since the samplediff benchmark runs from folders of its own.
mkdir -p "$build"
build=$(cd "$build" && pwd)

for tool in hyperfine /usr/bin/time python3 setarch; do
  command -v "$tool" >/dev/null || {
    echo "bench/run.sh needs $tool (Debian packages hyperfine, time, python3, util-linux)" >&2
    exit 1
  }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAV_BUILD_BENCH=ON \
  -DDRAV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null

# The baseline program from the committed sources of that commit, built the
# same way; a clone without that commit measures the solver alone.
baseline=()
if git -C "$root" cat-file -e "$baseline_commit^{commit}" 2>/dev/null; then
  base="$build-baseline"
  if [ "$(cat "$base/commit" 2>/dev/null)" != "$baseline_commit" ]; then
    rm -rf "$base"
    mkdir -p "$base/src"
    git -C "$root" archive "$baseline_commit" | tar -x -C "$base/src"
    echo "$baseline_commit" >"$base/commit"
  fi
  cmake -S "$base/src" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DDRAV_BUILD_TESTS=OFF >/dev/null
  cmake --build "$base/build" --target DRAVAnalyser samplediff >/dev/null
  baseline=(--baseline "$base/build/src/test/DRAVAnalyser/DRAVAnalyser" "$baseline_commit")
  # samplediff's benchmark times that commit's samplediff beside today's.
  export BASELINE="$base/build/src/tools/samplediff/samplediff"
else
  echo "#### BASELINE SKIPPED: commit $baseline_commit is not in this clone; no comparison ####"
fi

inputs=$(mktemp -d)
trap 'rm -rf "$inputs"' EXIT
python3 "$root/bench/analyser/make_inputs.py" "$inputs" "${smoke[@]}"
python3 "$root/bench/analyser/measure.py" "$build" "$inputs" "${baseline[@]}" "${smoke[@]}"

if [ -x "$root/bench/samplediff/run.sh" ]; then
  SAMPLEDIFF="$build/src/tools/samplediff/samplediff" "$root/bench/samplediff/run.sh" "${smoke[@]}"
fi
