#!/usr/bin/env bash
# CI: a Release build installed with `cmake --install --prefix` into a temporary prefix must hold
# both programs and both manual pages, and the pages must render with man -l and groff without a
# single warning.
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

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRAV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j >/dev/null
cmake --install "$build" --prefix "$prefix"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The manual directory as GNUInstallDirs names it on this system (share/man on Debian).
mandir=$(sed -n 's/^CMAKE_INSTALL_MANDIR:PATH=//p' "$build/CMakeCache.txt")
mandir=${mandir:-share/man}

for program in DRAVAnalyser samplediff; do
  if [ -x "$prefix/bin/$program" ]; then
    echo "ok: bin/$program installed"
  else
    fail "bin/$program is not installed (an install(TARGETS $program RUNTIME DESTINATION bin) rule?)"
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

if [ "$failures" -ne 0 ]; then
  echo "check-install: $failures check(s) failed" >&2
  exit 1
fi
echo "check-install: both programs and both manual pages installed; the pages render cleanly"
