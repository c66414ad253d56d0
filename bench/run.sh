#!/usr/bin/env bash
# Every benchmark, then each target's measured figure beside its goal: the
# analyser against its full-table build on generated inputs, the knapsack
# kernel, then samplediff's own (bench/samplediff/run.sh, when present).
#   bench/run.sh [--smoke] [--build-dir DIR]
# --smoke runs small sizes in about 15 seconds, to check that everything still
# builds and runs; the default build folder is build/bench.
set -euo pipefail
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

for tool in hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null || {
    echo "bench/run.sh needs $tool (Debian packages hyperfine, time, python3)" >&2
    exit 1
  }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAV_BUILD_BENCH=ON \
  -DDRAV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null

inputs=$(mktemp -d)
trap 'rm -rf "$inputs"' EXIT
python3 "$root/bench/analyser/make_inputs.py" "$inputs" "${smoke[@]}"
python3 "$root/bench/analyser/measure.py" "$build" "$inputs" "${smoke[@]}"

if [ -x "$root/bench/samplediff/run.sh" ]; then
  SAMPLEDIFF="$build/src/tools/samplediff/samplediff" "$root/bench/samplediff/run.sh" "${smoke[@]}"
fi
