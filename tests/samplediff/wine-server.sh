#!/bin/sh
# Keeps one Wine prefix warm for a test run of the Windows build.
#   start: initialise $WINEPREFIX once, then leave a persistent wineserver for the tests to share
#   stop:  end that server
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: console programs need neither, and their installers would try to download.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

case "${1:-}" in
start)
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/.initialised" ]; then
    echo "initialising Wine prefix $WINEPREFIX"
    wineboot --init </dev/null >/dev/null 2>&1
    # Let that first server write the registry and exit before the persistent one starts.
    wineserver -w
    touch "$WINEPREFIX/.initialised"
  fi
  # The server detaches, and so do the Wine services that its first program starts: start both
  # here with their output away from CTest, whose pipes they would otherwise hold open.
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  ;;
stop)
  wineserver -k </dev/null >/dev/null 2>&1 || true
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
