#!/usr/bin/env bash
# Installs what the 32-bit Windows build of samplediff and its tests under Wine need (as root):
# the mingw-w64 i686 toolchain and 32-bit Wine (and with it the i386 architecture).
#   exit 0   everything is there
#   exit 75  the leg is skipped: named in DRAV_SKIP_LEGS, or the packages could not be installed
#            (registry unreachable, not root, ...); the caller skips the Windows leg only
set -uo pipefail
# shellcheck source=optional-leg.sh
source "$(dirname "$0")/optional-leg.sh"

leg_switched_off windows && switched_off_install windows
if leg_ready windows; then
  echo "mingw-w64 i686 and Wine are installed"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
[ "$(id -u)" = 0 ] || cannot_install windows "not root, so apt-get cannot install them"
dpkg --add-architecture i386 || cannot_install windows "dpkg --add-architecture i386 failed"
apt-get update -qq || cannot_install windows "apt-get update failed (package registry unreachable?)"
apt-get install -y -qq --no-install-recommends \
  gcc-mingw-w64-i686 g++-mingw-w64-i686 wine wine32:i386 >/dev/null ||
  cannot_install windows "apt-get install gcc-mingw-w64-i686 g++-mingw-w64-i686 wine wine32:i386 failed"

leg_ready windows || cannot_install windows "the packages installed, but a tool is still missing"
echo "installed mingw-w64 i686 and Wine"
