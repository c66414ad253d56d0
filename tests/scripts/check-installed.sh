#!/bin/sh
# The user scripts as installed under a prefix, run from there with nothing of the build or the
# source tree on the PATH:
#
#   check-installed.sh [--from-build BUILD_DIR] PREFIX BINDIR MANDIR VERSION SOURCE_DIR WORK_DIR
#
# With --from-build, the build is installed into PREFIX first (cmake --install), as the test suite
# does on its own build.
# Each of drav-bits-from-log, drav-plot-layer, drav-sweep-ratio and drav-pad-yuv is in BINDIR,
# has its manual page in MANDIR/man1, answers --help and --version (the project's VERSION, which
# the scripts of the source tree give too); the plotting scripts find the DRAVInspect installed
# beside them and the files they share, and draw layer 1 of the example and a sweep of it; the
# other two do their work on small files. Run by the test suite on an installation of its build
# and by .ci/check-install.sh on its own. Exits 77 (skipped) where the installed DRAVInspect
# cannot run here (a cross build) or gnuplot or python3 is missing.
set -eu

if [ "$1" = --from-build ]; then
  rm -rf "$3"
  "${CMAKE:-cmake}" --install "$2" --prefix "$3" >"$3.log" 2>&1 || {
    echo "FAIL: cmake --install $2 --prefix $3:" >&2
    cat "$3.log" >&2
    exit 1
  }
  shift 2
fi
prefix=$(cd "$1" && pwd)
bin=$prefix/$2 man=$prefix/$3 version=$4
src=$(cd "$5" && pwd)
work=$6

. "$src/tests/scripts/helpers.sh"

needs python3 python3
needs gnuplot gnuplot-nox
rm -rf "$work"
mkdir -p "$work/examples/bits"
# Without arguments DRAVInspect gives its usage and status 2, where it can run at all.
status=0
"$bin/DRAVInspect" >"$work/probe.txt" 2>&1 || status=$?
[ "$status" -eq 2 ] || {
  echo "skipped: the installed DRAVInspect cannot run on this host (status $status)"
  exit 77
}
cp "$src/examples/three_layers.cfg" "$work/examples/"
cp "$src"/examples/bits/l[0-9]_with*_ilp.txt "$work/examples/bits/"
cd "$work/examples"
# Only the system's programs on the PATH: python3, gnuplot, awk and the like.
path=$(dirname "$(command -v python3)"):$(dirname "$(command -v gnuplot)"):/usr/bin:/bin
unset DRAVINSPECT

for name in drav-bits-from-log drav-plot-layer drav-sweep-ratio drav-pad-yuv; do
  if [ -x "$bin/$name" ]; then ok "$name is installed"; else fail "$bin/$name is not installed"; fi
  [ -f "$man/man1/$name.1" ] || fail "its manual page $man/man1/$name.1 is not installed"
  status=0
  answer=$(PATH=$path "$bin/$name" --version 2>&1) || status=$?
  if [ "$status" -eq 0 ] && [ "$answer" = "$name (DRAV) $version" ]; then
    ok "$name --version: $answer"
  else
    fail "$name --version: status $status, \"$answer\", expected \"$name (DRAV) $version\""
  fi
  status=0
  PATH=$path "$bin/$name" --help >help.txt 2>&1 || status=$?
  if [ "$status" -eq 0 ] && grep -q "^usage: $name " help.txt; then ok "$name --help"; else
    fail "$name --help: status $status, $(head -n 3 help.txt)"
  fi
done
# The same version from the scripts of the source tree, read where CMake sets it.
for script in bits-from-log.py plot-layer.sh sweep-ratio.sh pad-yuv.py; do
  case $script in
  *.py) answer=$(python3 "$src/scripts/$script" --version 2>&1) || true ;;
  *) answer=$(sh "$src/scripts/$script" --version 2>&1) || true ;;
  esac
  [ "$answer" = "$script (DRAV) $version" ] || fail "scripts/$script --version: \"$answer\", expected \"$script (DRAV) $version\""
done

# The plotting scripts find the installed DRAVInspect and their shared file.
status=0
PATH=$path "$bin/drav-plot-layer" three_layers.cfg 1 l1.svg >plot.txt 2>&1 || status=$?
if [ "$status" -eq 0 ] && tail -c 64 l1.svg | grep -q '</svg>'; then
  ok "drav-plot-layer draws layer 1 with the installed DRAVInspect: $(cat plot.txt)"
else
  fail "drav-plot-layer: status $status, $(cat plot.txt)"
fi
status=0
PATH=$path "$bin/drav-sweep-ratio" three_layers.cfg 1 1.04 1.06 0.01 sweep.svg >sweep.txt 2>&1 ||
  status=$?
if [ "$status" -eq 0 ] && grep -q '^1\.05 104\.97 62\.68 67 0 ' sweep.txt && tail -c 64 sweep.svg | grep -q '</svg>'; then
  ok "drav-sweep-ratio sweeps layer 1 with the installed DRAVInspect"
else
  fail "drav-sweep-ratio: status $status, $(cat sweep.txt)"
fi
# bits-from-log on three pictures in coding order, pad-yuv on one frame of 4 x 2.
printf 'POC    0 ( I-SLICE ) 300 bits\nPOC    2 ( B-SLICE ) 200 bits\nPOC    1 ( B-SLICE ) 100 bits\n' >enc.log
if [ "$(PATH=$path "$bin/drav-bits-from-log" enc.log | tr '\n' ' ')" = "300 100 200 " ]; then
  ok "drav-bits-from-log orders the pictures by POC"
else
  fail "drav-bits-from-log enc.log: $(PATH=$path "$bin/drav-bits-from-log" enc.log 2>&1)"
fi
printf 'abcdefghABCD' >frame.yuv
PATH=$path "$bin/drav-pad-yuv" 4 2 4 frame.yuv >pad.txt 2>&1 || fail "drav-pad-yuv: $(cat pad.txt)"
if [ "$(cat frame_4.yuv 2>/dev/null)" = "abcdefghefghefghABABCDCD" ]; then ok "drav-pad-yuv pads a frame"; else
  fail "drav-pad-yuv wrote \"$(cat frame_4.yuv 2>/dev/null)\""
fi

finish
