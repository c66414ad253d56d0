#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian machine (as root).
# A registry that cannot be reached is reported, not fatal: on a machine that
# already has the packages the build goes on, and one that lacks them fails
# at the step that needs them.
set -uo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(cmake ninja-build g++ gcc make libgtest-dev libgmock-dev libbenchmark-dev libsimde-dev
  clang libclang-rt-14-dev llvm python3 man-db groff-base hyperfine time gnuplot-nox x265 ffmpeg
  libvpx-dev vpx-tools)
if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null; }; then
  echo "#### WARNING: apt-get could not install ${packages[*]}; going on with what is installed ####"
fi
# The Windows leg is optional: its script says loudly when it cannot install, or when
# DRAV_SKIP_LEGS names it (windows, arm64) and it installs nothing.
status=0
bash "$(dirname "$0")/windows-deps.sh" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 75 ]; then
  exit "$status"
fi
# So is the ARM64 leg.
status=0
bash "$(dirname "$0")/arm64-deps.sh" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 75 ]; then
  exit "$status"
fi
