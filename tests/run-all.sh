#!/usr/bin/env bash
# Builds every configuration and runs the whole test suite in each: the
# analyser's debug and release builds, the sanitizer build, and samplediff
# for 32-bit Windows under Wine when the toolchain is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in debug release asan; do
  echo "=== $preset ==="
  cmake --workflow --preset "$preset"
done
if command -v i686-w64-mingw32-gcc >/dev/null && command -v wine >/dev/null; then
  echo "=== windows ==="
  cmake --workflow --preset windows
else
  echo "#### WINDOWS LEG SKIPPED: mingw-w64 i686 or Wine is not installed (.ci/windows-deps.sh) ####"
fi
