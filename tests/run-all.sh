#!/usr/bin/env bash
# Builds every configuration and runs the whole test suite in each: the
# analyser's debug and release builds, the sanitizer build, samplediff for
# 32-bit Windows under Wine and both builds for 64-bit ARM Linux under
# qemu-aarch64, each when its toolchain is installed. Ends with one line
# adding up the tests of every configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT

run() {
  echo "=== $1 ==="
  cmake --workflow --preset "$1" 2>&1 | tee -a "$log"
}

for preset in debug release asan; do
  run "$preset"
done
if command -v i686-w64-mingw32-gcc >/dev/null && command -v wine >/dev/null; then
  run windows
else
  echo "#### WINDOWS LEG SKIPPED: mingw-w64 i686 or Wine is not installed (.ci/windows-deps.sh) ####"
fi
if command -v aarch64-linux-gnu-g++ >/dev/null && command -v qemu-aarch64 >/dev/null; then
  run arm64-debug
  run arm64-release
else
  echo "#### ARM64 LEG SKIPPED: aarch64-linux-gnu-g++ or qemu-aarch64 is not installed (.ci/arm64-deps.sh) ####"
fi

# ctest: "100% tests passed, 0 tests failed out of 135"
awk '/tests passed, [0-9]+ tests failed out of/ { failed += $4; total += $9 }
     END { printf "total: %d passed, %d failed\n", total - failed, failed }' "$log"
