#!/usr/bin/env bash
# CI: a Release build installed with `cmake --install --prefix` into a temporary prefix must hold
# the programs (DRAVEncodeVP9 too where libvpx is found), the scripts as drav-NAME (which must run
# from there, tests/scripts/check-installed.sh) and their manual pages, and the pages
# must render with man -l and groff without a single warning. The build is configured as on a machine without GoogleTest: it must
# still make the programs, and say so in one line.
#   bash .ci/check-install.sh            (keeps nothing: build and prefix live in a temporary folder)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v man >/dev/null || ! command -v groff >/dev/null; then
  echo "installing man-db and groff-base"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends man-db groff-base >/dev/null
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
build=$tmp/build
prefix=$tmp/prefix

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$tmp/configure.log"
notes=$(grep -c 'GoogleTest' "$tmp/configure.log" || true)
if [ "$notes" = 1 ] && grep -q '^-- Tests are off: GoogleTest was not found' "$tmp/configure.log"; then
  echo "ok: without GoogleTest the configuration says in one line that the tests are off"
else
  fail "without GoogleTest the configuration should say once that the tests are off:"$'\n'"$(cat "$tmp/configure.log")"
fi
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-8}" >/dev/null
tests=$(cd "$build" && ctest -N | sed -n 's/^Total Tests: //p')
[ "${tests:-0}" = 0 ] || fail "the build without GoogleTest registered $tests tests"
cmake --install "$build" --prefix "$prefix"

# The folders as GNUInstallDirs names them on this system (bin and share/man on Debian).
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:PATH=//p' "$build/CMakeCache.txt")
bindir=${bindir:-bin}
mandir=$(sed -n 's/^CMAKE_INSTALL_MANDIR:PATH=//p' "$build/CMakeCache.txt")
mandir=${mandir:-share/man}

# The encoder is built only where libvpx is: then it and its page must be installed too.
# The scripts are installed as drav-NAME, with pages of their own.
programs="DRAVAnalyser DRAVInspect samplediff drav-bits-from-log drav-plot-layer drav-sweep-ratio drav-pad-yuv"
if grep -q '^-- DRAVEncodeVP9 is not built' "$tmp/configure.log"; then
  echo "note: DRAVEncodeVP9 is not built here (no libvpx), so it is not checked"
else
  programs="$programs DRAVEncodeVP9"
fi
for program in $programs; do
  if [ -x "$prefix/$bindir/$program" ]; then
    echo "ok: $bindir/$program installed"
  else
    fail "$bindir/$program is not installed (an install(TARGETS $program) rule?)"
  fi

  page=$prefix/$mandir/man1/$program.1
  if [ ! -f "$page" ]; then
    fail "$mandir/man1/$program.1 is not installed"
    continue
  fi
  echo "ok: $mandir/man1/$program.1 installed"

  # Both the man-db view and groff with every warning on must stay silent on standard error.
  man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null ||
    echo "man -l failed")
  groff_warnings=$(groff -man -ww -z "$page" 2>&1 || echo "groff failed")
  if [ -n "$man_warnings" ]; then
    fail "man -l $program.1 warns:"$'\n'"$man_warnings"
  elif [ -n "$groff_warnings" ]; then
    fail "groff -man -ww $program.1 warns:"$'\n'"$groff_warnings"
  else
    echo "ok: $program.1 renders with man -l and groff -ww without a warning"
  fi
  # Found by name through the prefix, as `man 1 program` finds an installed page.
  if MANPATH="$prefix/$mandir" MANWIDTH=80 man 1 "$program" 2>/dev/null | grep -q "^NAME"; then
    echo "ok: man 1 $program finds the installed page"
  else
    fail "man 1 $program does not find the installed page under $prefix/$mandir"
  fi
done

# The installed scripts run from the prefix, find the installed DRAVInspect and give the project's
# version.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
status=0
sh tests/scripts/check-installed.sh "$prefix" "$bindir" "$mandir" "$version" . "$tmp/scripts" || status=$?
case $status in
0) echo "ok: the installed scripts run from $prefix" ;;
77) echo "note: the installed scripts are not run here (see the skipped line above)" ;;
*) fail "the installed scripts fail their checks (above)" ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "check-install: $failures check(s) failed" >&2
  exit 1
fi
echo "check-install: the programs ($programs) and their manual pages installed; the pages render cleanly"
