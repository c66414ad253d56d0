#!/usr/bin/env bash
# Installs what the 64-bit ARM Linux build of the analyser and its tests under qemu-user need (as
# root): Debian's aarch64 cross toolchain and qemu-aarch64. GoogleTest for the target is built
# from the sources of libgtest-dev, which install-deps.sh installs.
#   exit 0   everything is there
#   exit 75  the packages could not be installed (registry unreachable, not root, ...): the
#            caller skips the ARM64 leg only
set -uo pipefail

needed=(aarch64-linux-gnu-gcc aarch64-linux-gnu-g++ qemu-aarch64)
missing() {
  local tool
  for tool in "${needed[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || return 0
  done
  # qemu-aarch64 -L /usr/aarch64-linux-gnu runs the test programs against the target's libraries.
  [ -e /usr/aarch64-linux-gnu/lib/ld-linux-aarch64.so.1 ] || return 0
  return 1
}

skipped_leg="ARM64 LEG SKIPPED: cannot install the aarch64 toolchain / qemu  "
# shellcheck source=optional-leg.sh
source "$(dirname "$0")/optional-leg.sh"

if ! missing; then
  echo "the aarch64 cross toolchain and qemu-aarch64 are installed"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
[ "$(id -u)" = 0 ] || cannot_install "not root, so apt-get cannot install them"
apt-get update -qq || cannot_install "apt-get update failed (package registry unreachable?)"
apt-get install -y -qq --no-install-recommends \
  gcc-aarch64-linux-gnu g++-aarch64-linux-gnu qemu-user >/dev/null ||
  cannot_install "apt-get install gcc-aarch64-linux-gnu g++-aarch64-linux-gnu qemu-user failed"

if missing; then
  cannot_install "the packages installed, but a tool is still missing: ${needed[*]}"
fi
echo "installed the aarch64 cross toolchain and qemu-aarch64"
