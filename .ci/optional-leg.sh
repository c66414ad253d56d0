# The optional test legs, Windows (samplediff for 32-bit Windows under Wine) and arm64 (both
# builds for 64-bit ARM Linux under qemu-aarch64): one availability check each, so that the
# installers (windows-deps.sh, arm64-deps.sh) and tests/run-all.sh cannot disagree. Sourced.
#
# DRAV_SKIP_LEGS lists legs to leave out, separated by commas: DRAV_SKIP_LEGS=windows,arm64 makes
# the installers install nothing for them and run-all.sh skip them, saying so loudly.

# leg_switched_off LEG: LEG (windows or arm64) is named in DRAV_SKIP_LEGS.
leg_switched_off() {
  case ",${DRAV_SKIP_LEGS:-}," in
  *,"$1",*) return 0 ;;
  *) return 1 ;;
  esac
}

# leg_ready LEG: every tool that LEG's build and tests need is installed.
leg_ready() {
  local tool tools
  case $1 in
  windows) tools="i686-w64-mingw32-gcc i686-w64-mingw32-g++ wine wineserver wineboot" ;;
  arm64) tools="aarch64-linux-gnu-gcc aarch64-linux-gnu-g++ qemu-aarch64" ;;
  esac
  for tool in $tools; do
    command -v "$tool" >/dev/null 2>&1 || return 1
  done
  case $1 in
  # /usr/bin/wine runs 32-bit programs only with the i386 Wine loader.
  windows) [ -x /usr/lib/wine/wine ] ;;
  # qemu-aarch64 -L /usr/aarch64-linux-gnu runs the test programs against the target's libraries.
  arm64) [ -e /usr/aarch64-linux-gnu/lib/ld-linux-aarch64.so.1 ] ;;
  esac
}

# leg_banner TEXT...: a banner that no log reader misses, on both streams, so that whichever the
# log keeps shows it.
leg_banner() {
  local banner line
  banner=$(printf '\n%s\n' "########################################################################"
    for line in "$@"; do printf '### %s\n' "$line"; done
    printf '%s\n' "########################################################################")
  echo "$banner"
  echo "$banner" >&2
}

# cannot_install LEG REASON: the installer of LEG gives up; the caller skips that leg only.
cannot_install() {
  leg_banner "$(echo "$1" | tr a-z A-Z) LEG SKIPPED: its packages cannot be installed" "$2"
  exit 75
}

# switched_off_install LEG: the installer of a leg named in DRAV_SKIP_LEGS installs nothing.
switched_off_install() {
  leg_banner "$(echo "$1" | tr a-z A-Z) LEG SKIPPED: DRAV_SKIP_LEGS=$DRAV_SKIP_LEGS, nothing installed for it"
  exit 75
}
