#!/usr/bin/env bash
# Installs what the 32-bit Windows build of samplediff and its tests under Wine need (as root):
# the mingw-w64 i686 toolchain and 32-bit Wine.
#   exit 0   everything is there
#   exit 75  the packages could not be installed (registry unreachable, not root, ...): the
#            caller skips the Windows leg only
set -uo pipefail

needed=(i686-w64-mingw32-gcc i686-w64-mingw32-g++ wine wineserver wineboot)
missing() {
  local tool
  for tool in "${needed[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || return 0
  done
  # /usr/bin/wine runs 32-bit programs only with the i386 Wine loader.
  [ -x /usr/lib/wine/wine ] || return 0
  return 1
}

skipped_leg="WINDOWS LEG SKIPPED: cannot install the mingw-w64 / Wine packages"
# shellcheck source=optional-leg.sh
source "$(dirname "$0")/optional-leg.sh"

if ! missing; then
  echo "mingw-w64 i686 and Wine are installed"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
[ "$(id -u)" = 0 ] || cannot_install "not root, so apt-get cannot install them"
dpkg --add-architecture i386 || cannot_install "dpkg --add-architecture i386 failed"
apt-get update -qq || cannot_install "apt-get update failed (package registry unreachable?)"
apt-get install -y -qq --no-install-recommends \
  gcc-mingw-w64-i686 g++-mingw-w64-i686 wine wine32:i386 >/dev/null ||
  cannot_install "apt-get install gcc-mingw-w64-i686 g++-mingw-w64-i686 wine wine32:i386 failed"

if missing; then
  cannot_install "the packages installed, but a tool is still missing: ${needed[*]}"
fi
echo "installed mingw-w64 i686 and Wine"
