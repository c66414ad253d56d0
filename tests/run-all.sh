#!/usr/bin/env bash
# Builds every configuration and runs the whole test suite in each: the analyser's debug and
# release builds, both again under the sanitizers, samplediff for 32-bit Windows under Wine and both builds
# for 64-bit ARM Linux under qemu-aarch64, the last two when their toolchains are installed and
# DRAV_SKIP_LEGS does not name them (windows, arm64). Ends with one line adding up the tests of
# every configuration: "total: N passed, M failed, K skipped".
#
# CMAKE_BUILD_PARALLEL_LEVEL limits the jobs of each build, CTEST_PARALLEL_LEVEL the tests run at
# once (the test presets run 8).
set -uo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=../.ci/optional-leg.sh
source .ci/optional-leg.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed_presets=()

# run PRESET: configure, build and test, as cmake --workflow does, but with CTEST_PARALLEL_LEVEL
# honoured: the test presets fix their jobs, and only the command line overrides them.
run() {
  echo "=== $1 ==="
  { cmake --preset "$1" && cmake --build --preset "$1" &&
    ctest --preset "$1" ${CTEST_PARALLEL_LEVEL:+-j "$CTEST_PARALLEL_LEVEL"}; } 2>&1 | tee -a "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed_presets+=("$1")
}

# optional LEG INSTALLER PRESET...: runs the presets of an optional leg, or says loudly why not.
optional() {
  local leg=$1 installer=$2 name
  shift 2
  name=$(echo "$leg" | tr a-z A-Z)
  if leg_switched_off "$leg"; then
    leg_banner "$name LEG SKIPPED: DRAV_SKIP_LEGS=$DRAV_SKIP_LEGS" | tee -a "$log"
  elif ! leg_ready "$leg"; then
    leg_banner "$name LEG SKIPPED: its toolchain is not installed ($installer installs it)" | tee -a "$log"
  else
    for preset in "$@"; do run "$preset"; done
  fi
}

for preset in debug release asan release-asan; do
  run "$preset"
done
optional windows .ci/windows-deps.sh windows
optional arm64 .ci/arm64-deps.sh arm64-debug arm64-release

if [ "${#failed_presets[@]}" -ne 0 ]; then
  echo "#### FAILED: ${failed_presets[*]} ####"
fi
# ctest closes with "100% tests passed, 0 tests failed out of 135", counting skipped tests as
# passed, and lists each skipped one as "  12 - name (Skipped)".
awk '/tests passed, [0-9]+ tests failed out of/ { failed += $4; total += $9 }
     /^[ \t]*[0-9]+ - .* \(Skipped\)$/ { skipped++ }
     /LEG SKIPPED/ { legs++ }
     END {
       if (legs) printf "#### %d optional leg(s) skipped: see the LEG SKIPPED lines above ####\n", legs
       printf "total: %d passed, %d failed, %d skipped\n", total - failed - skipped, failed, skipped
     }' "$log"
[ "${#failed_presets[@]}" -eq 0 ]
