#!/bin/sh
# Tests of the user scripts in scripts/, each on a fresh copy of the shipped example.
#
#   check-scripts.sh plot   SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR
#       plot-layer.sh for layers 1 and 2 of a CRLF copy of the configuration and of one that names
#       the base layer's one file for both counts: its marks must be the decision list's lines,
#       its budget and sums the report's.
#   check-scripts.sh sweep  SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR
#       sweep-ratio.sh over three ratios of layer 1: one point per ratio in each curve, the row of
#       ratio 1.05 as the example's report (also with the base layer's one file named twice);
#       over ratios of layer 2: a mark exactly where DRAVAnalyser warns that the budget is too
#       tight; the user's decision lists untouched.
#   check-scripts.sh pad    SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR
#       pad-yuv.py pads and crops a small two-frame file, and says when it drops a partial
#       frame; samplediff then compares the results.
#
# Exits 77 (skipped) where gnuplot or python3 is missing, or the built programs cannot run here.
set -eu

mode=$1
src=$(cd "$2" && pwd)
# Absolute, as the tests run in their own folder.
analyser=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
inspect=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
samplediff=$(cd "$(dirname "$5")" && pwd)/$(basename "$5")
work=$6

. "$(dirname "$0")/helpers.sh"

rm -rf "$work"
mkdir -p "$work/examples/bits"
cp "$src/examples/three_layers.cfg" "$work/examples/"
cp "$src"/examples/bits/l[0-9]_with_ilp.txt "$src"/examples/bits/l[0-9]_without_ilp.txt \
  "$work/examples/bits/"
cd "$work/examples"
"$analyser" >probe.txt 2>&1 || [ $? -eq 1 ] || {
  echo "skipped: $analyser cannot run on this host"
  exit 77
}
export DRAVINSPECT="$inspect"

# expect_line WHAT FILE TEXT: FILE holds a line equal to TEXT.
expect_line() {
  if grep -qxF -- "$3" "$2"; then
    ok "$1"
  else
    fail "$1: no line \"$3\" in:"
    cat "$2" >&2
  fi
}

# marks WHAT PICTURE COUNT SYMBOL...: the picture holds COUNT points of the gnuplot symbols
# together, and one legend entry of each. gnuplot draws each point as a <use> of its symbol
# (pt N is gpPt(N-1)).
marks() {
  what=$1 picture=$2 count=$3
  shift 3
  found=0
  for symbol in "$@"; do
    found=$((found + $(grep -c "xlink:href='#$symbol' transform" "$picture" || true)))
  done
  if [ "$found" -eq $((count + $#)) ]; then
    ok "$what: $count marks"
  else
    fail "$what: $found marks of $*, expected $count and $# in the legend"
  fi
}

# The configurations tried: the example with CRLF line ends, and one naming the base layer's one
# file for both counts (its two files hold the same numbers).
sed 's/$/\r/' three_layers.cfg >crlf.cfg
sed 's#bits/l0_with_ilp.txt#bits/l0_without_ilp.txt#' three_layers.cfg >one_file.cfg

case "$mode" in
plot)
  needs gnuplot gnuplot-nox
  for config in crlf.cfg one_file.cfg; do
    "$analyser" "$config" >report.txt || fail "DRAVAnalyser $config failed"
    for layer in 1 2; do
      picture=${config%.cfg}_$layer.svg
      sh "$src/scripts/plot-layer.sh" "$config" "$layer" "$picture" >/dev/null ||
        { fail "plot-layer.sh $config $layer failed"; continue; }
      # Layer L shares every (step of L-1)-th frame index: 75 pictures for layer 1, 150 for 2.
      shared=$((75 * layer))
      dropped=$(grep -c . "l${layer}_decisions.txt")
      # Above, pt 7 marks the dropped pictures; below, pt 5 those the knapsack takes and pt 9 those
      # free to drop, pt 4 those it leaves and pt 10 those that cost more than they save.
      marks "$config layer $layer, dropped pictures above" "$picture" "$dropped" gpPt6
      marks "$config layer $layer, dropped pictures below" "$picture" "$dropped" gpPt4 gpPt8
      marks "$config layer $layer, kept pictures below" "$picture" $((shared - dropped)) gpPt3 gpPt9
      # The budget as the report gives it: bits with MA, and ratio x anchor bits, rounded.
      report=$(awk -v want="$layer" '
        $1 == "Layer" { here = ($3 == want) }
        here && /Anchor bits/ { anchor = $NF }
        here && /Tolerated loss/ { ratio = $NF; sub(/%/, "", ratio) }
        here && /Theoretical bits with MA/ { with_ma = $NF }
        here && /Theoretical bits without MA/ { without_ma = $NF }
        END {
          printf "bits with MA %d of %d tolerated (%s x anchor %d), bits without MA %d", with_ma,
                 int(ratio * anchor / 100 + 0.5), ratio / 100, anchor, without_ma
        }
      ' report.txt)
      if grep -qF "$report" "$picture"; then
        ok "$config layer $layer shows the report's budget: $report"
      else
        fail "$config layer $layer does not show \"$report\""
      fi
    done
  done
  ;;
sweep)
  needs gnuplot gnuplot-nox
  echo "the user's own list" >l1_decisions.txt
  before=$(ls)
  sh "$src/scripts/sweep-ratio.sh" three_layers.cfg 1 1.00 1.10 0.05 sweep.svg >sweep.txt 2>sweep-errors.txt ||
    fail "sweep-ratio.sh failed"
  [ "$(grep -c . sweep.txt)" -eq 3 ] || fail "three ratios ran, but sweep.txt holds $(grep -c . sweep.txt) rows"
  # At 1.05 the example's report: 104.97 % with MA, 62.68 % without, 67 pictures dropped, no
  # warning. At 1.00 nothing may grow: no candidate fits, so the sums are the anchor's.
  expect_line "the ratio of the example" sweep.txt "1.05 104.97 62.68 67 0"
  expect_line "a ratio of 1, with two decimals" sweep.txt "1.00 100.00 100.00 0 0"
  for symbol in gpPt6 gpPt4 gpPt8; do
    marks "sweep.svg, points of symbol $symbol" sweep.svg 3 "$symbol"
  done
  marks "sweep.svg, ratios too tight" sweep.svg 0 gpPt5
  [ "$(cat l1_decisions.txt)" = "the user's own list" ] || fail "the sweep touched l1_decisions.txt"
  [ "$(ls | grep -vx 'sweep.svg\|sweep.txt\|sweep-errors.txt')" = "$before" ] || fail "the sweep left files here: $(ls)"

  sh "$src/scripts/sweep-ratio.sh" one_file.cfg 1 1.05 1.05 0.01 one_file.svg >one_file.txt 2>>sweep-errors.txt ||
    fail "sweep-ratio.sh on one_file.cfg failed"
  expect_line "the base layer's one file named twice" one_file.txt "1.05 104.97 62.68 67 0"

  # Layer 2 over layer 1 at 1.05: DRAVAnalyser warns at the lowest ratios. The ratio of layer 2
  # stands on line 22.
  sh "$src/scripts/sweep-ratio.sh" three_layers.cfg 2 1.00 1.05 0.01 tight.svg >tight.txt 2>>sweep-errors.txt ||
    fail "sweep-ratio.sh of layer 2 failed"
  warned=0
  for ratio in 1.00 1.01 1.02 1.03 1.04 1.05; do
    sed "22s/^1.05 /$ratio /" three_layers.cfg >ratio.cfg
    expected=0
    if "$analyser" ratio.cfg | grep -qxF " Warning : The constrain is too tight on layer 2"; then
      expected=1 warned=$((warned + 1))
    fi
    if awk -v ratio="$ratio" -v tight="$expected" '$1 == ratio && $5 == tight { found = 1 } END { exit !found }' tight.txt; then
      ok "layer 2 at $ratio: too tight $expected, as DRAVAnalyser warns"
    else
      fail "layer 2 at $ratio: expected too tight $expected in:"
      cat tight.txt >&2
    fi
  done
  [ "$warned" -gt 0 ] || fail "DRAVAnalyser warns at no ratio of layer 2: the check would be empty"
  marks "tight.svg, ratios too tight" tight.svg "$warned" gpPt5
  ;;
pad)
  needs python3 python3
  # Two 32 x 24 frames of 1152 bytes, every byte its offset modulo 251, and a copy whose last luma
  # row (row 23) differs in one sample of the second frame.
  python3 -c '
import sys
frame = bytes(i % 251 for i in range(32 * 24 * 3 // 2))
edited = bytearray(frame); edited[23 * 32 + 5] = 255
open("ref.yuv", "wb").write(frame * 2)
open("test.yuv", "wb").write(frame + bytes(edited))
'
  python3 "$src/scripts/pad-yuv.py" 32 24 32 test.yuv ref.yuv >/dev/null || fail "padding failed"
  python3 "$src/scripts/pad-yuv.py" 32 24 16 test.yuv >/dev/null || fail "cropping failed"
  [ "$(wc -c <ref_32.yuv)" -eq $((2 * 32 * 32 * 3 / 2)) ] || fail "ref_32.yuv is not two 32 x 32 frames"
  [ "$(wc -c <test_16.yuv)" -eq $((2 * 32 * 16 * 3 / 2)) ] || fail "test_16.yuv is not two 32 x 16 frames"
  # Padding repeats row 23 into rows 24 to 31: the differing sample shows in all nine rows.
  "$samplediff" 32 32 test_32.yuv ref_32.yuv >lines.txt 2>&1 || fail "samplediff on the padded files failed"
  expected=""
  for row in 23 24 25 26 27 28 29 30 31; do
    expected="${expected}FRM=   1 COMP=Y POS=(  $row,   5) MB=     2  ==>  test=255 != ref=$(((23 * 32 + 5) % 251))
"
  done
  printf '%s' "$expected" >expected.txt
  if cmp -s expected.txt lines.txt; then ok "padding repeats the last row"; else
    fail "padded files compare as:"; cat lines.txt >&2
  fi
  # 100 bytes after the two frames: dropped, and said so.
  cat ref.yuv >partial.yuv
  head -c 100 ref.yuv >>partial.yuv
  python3 "$src/scripts/pad-yuv.py" 32 24 32 partial.yuv >/dev/null 2>notice.txt || fail "padding partial.yuv failed"
  [ "$(wc -c <partial_32.yuv)" -eq $((2 * 32 * 32 * 3 / 2)) ] || fail "partial_32.yuv is not two 32 x 32 frames"
  expect_line "a trailing partial frame is said to be dropped" notice.txt \
    "partial.yuv: the last 100 bytes are no whole frame of 32 x 24 and are dropped"
  python3 "$src/scripts/pad-yuv.py" 32 24 32 ref.yuv >/dev/null 2>notice.txt
  [ ! -s notice.txt ] || fail "pad-yuv.py says something about whole frames: $(cat notice.txt)"
  # Cropping drops rows 16 and up, and the difference with them.
  python3 "$src/scripts/pad-yuv.py" 32 24 16 ref.yuv >/dev/null
  "$samplediff" 32 16 test_16.yuv ref_16.yuv >lines.txt 2>&1 || true
  expect_line "cropping drops the last rows" lines.txt 'Files "test_16.yuv" and "ref_16.yuv" are identical (2 frames)!'
  ;;
*)
  echo "usage: $0 plot|sweep|pad SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR" >&2
  exit 2
  ;;
esac

finish
