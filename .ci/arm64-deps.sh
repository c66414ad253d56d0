#!/usr/bin/env bash
# Installs what the 64-bit ARM Linux build of the analyser and its tests under qemu-user need (as
# root): Debian's aarch64 cross toolchain and qemu-aarch64. GoogleTest for the target is built
# from the sources of libgtest-dev, which install-deps.sh installs.
#   exit 0   everything is there
#   exit 75  the leg is skipped: named in DRAV_SKIP_LEGS, or the packages could not be installed
#            (registry unreachable, not root, ...); the caller skips the ARM64 leg only
set -uo pipefail
# shellcheck source=optional-leg.sh
source "$(dirname "$0")/optional-leg.sh"

leg_switched_off arm64 && switched_off_install arm64
if leg_ready arm64; then
  echo "the aarch64 cross toolchain and qemu-aarch64 are installed"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
[ "$(id -u)" = 0 ] || cannot_install arm64 "not root, so apt-get cannot install them"
apt-get update -qq || cannot_install arm64 "apt-get update failed (package registry unreachable?)"
apt-get install -y -qq --no-install-recommends \
  gcc-aarch64-linux-gnu g++-aarch64-linux-gnu qemu-user >/dev/null ||
  cannot_install arm64 "apt-get install gcc-aarch64-linux-gnu g++-aarch64-linux-gnu qemu-user failed"

leg_ready arm64 || cannot_install arm64 "the packages installed, but a tool is still missing"
echo "installed the aarch64 cross toolchain and qemu-aarch64"
