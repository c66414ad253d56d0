#!/bin/sh
# Tests of the user scripts in scripts/, each on a fresh copy of the shipped example.
#
#   check-scripts.sh inputs SOURCE_DIR DRAVANALYSER SAMPLEDIFF WORK_DIR
#       check-inputs.sh on the example and on one changed copy per flag: its status and the line it
#       must print; for a refusal, the analyser must print the same message.
#   check-scripts.sh plot   SOURCE_DIR DRAVANALYSER SAMPLEDIFF WORK_DIR
#       plot-layer.sh for layers 1 and 2, once on a CRLF copy of the configuration: its marks must
#       be the decision list's lines, its budget the report's.
#   check-scripts.sh sweep  SOURCE_DIR DRAVANALYSER SAMPLEDIFF WORK_DIR
#       sweep-ratio.sh over three ratios of layer 1: one point per ratio in each curve, the row
#       of ratio 1.05 as the example's report, and the user's decision lists untouched.
#   check-scripts.sh pad    SOURCE_DIR DRAVANALYSER SAMPLEDIFF WORK_DIR
#       pad-yuv.py pads and crops a small two-frame file; samplediff then compares the results.
#
# Exits 77 (skipped) where gnuplot or python3 is missing, or the built programs cannot run here.
set -eu

mode=$1
src=$(cd "$2" && pwd)
# Absolute, as the tests run in their own folder.
analyser=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
samplediff=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
work=$5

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

# expect_line WHAT FILE TEXT: FILE holds a line equal to TEXT.
expect_line() {
  if grep -qxF -- "$3" "$2"; then
    ok "$1"
  else
    fail "$1: no line \"$3\" in:"
    cat "$2" >&2
  fi
}

case "$mode" in
inputs)
  check="$src/scripts/check-inputs.sh"
  status=0
  sh "$check" three_layers.cfg >listing.txt || status=$?
  [ "$status" -eq 0 ] || fail "the example is flagged (status $status)"
  # Steps are the input rate over the layer's rate, pictures ceil(300 / step).
  for line in "three_layers.cfg: 3 layers, 300 frames at 60 pictures per second" \
    "layer 0: rate 15, step 4, 75 pictures, ratio 1.00" \
    "layer 1: rate 30, step 2, 150 pictures, ratio 1.05" \
    "layer 2: rate 60, step 1, 300 pictures, ratio 1.05" \
    "  with     bits/l0_with_ilp.txt  75 values" "  without  bits/l2_without_ilp.txt  300 values" \
    "  list     l1_decisions.txt" "nothing flagged"; do
    expect_line "the example's listing" listing.txt "$line"
  done

  # One row per flag: the case, how its configuration cfg is made from the example, the status of
  # check-inputs.sh and the line it must print.
  while IFS='|' read -r name make want line; do
    [ -n "$name" ] || continue
    rm -f cfg
    sh -c "$make"
    status=0
    sh "$check" cfg >out.txt 2>&1 || status=$?
    [ "$status" -eq "$want" ] || fail "$name: status $status, expected $want"
    expect_line "$name" out.txt "$line"
    # A refusal quotes the analyser's own message.
    case $line in
    refused:*)
      message=${line#refused: \"}
      message=${message%%\" (*}
      "$analyser" cfg >analyser.txt 2>&1 || true
      grep -qF -- "$message" analyser.txt || fail "$name: DRAVAnalyser does not print \"$message\""
      ;;
    esac
  done <<'EOF'
CRLF line ends are read as the analyser reads them|sed 's/$/\r/' three_layers.cfg >cfg|0|nothing flagged
frame count of layer 1 instead of the input's|sed '4s/^300 /150 /' three_layers.cfg >cfg|1|accepted silently: the frame count 150 is the number of pictures in the files of layer 1, but it counts frames at the input rate: a layer at step 2 holds only 75 of them
a file with fewer values than pictures|awk 'NR <= 10' bits/l1_with_ilp.txt >short.txt; sed 's#bits/l1_with_ilp.txt#short.txt#' three_layers.cfg >cfg|1|accepted silently: short.txt holds 100 values for 150 pictures: the last 50 are read as 0
a file with more values than pictures|sed 's#bits/l1_without_ilp.txt#bits/l2_without_ilp.txt#' three_layers.cfg >cfg|1|accepted silently: bits/l2_without_ilp.txt holds 300 values for 150 pictures: the last 150 are ignored
an input rate with a fraction|sed '5s/^60 /60.5/' three_layers.cfg >cfg|1|accepted silently: the input frame rate "60.5" is read as 60
a ratio with a decimal comma|sed '15s/^1.05 /1,05 /' three_layers.cfg >cfg|1|accepted silently: the tolerable ratio of layer 1 "1,05" is read as 1
a rate that is no multiple of the rate below|sed '16s/^30 /20 /' three_layers.cfg >cfg|1|refused: "Invalidated fps parameters" (release status 254, debug build aborts): the rate 20 of layer 1 is no multiple of the rate 15 of layer 0
a rate that does not divide the input rate|sed '5s/^60 /50 /' three_layers.cfg >cfg|1|refused: "Invalidated fps parameters" (release status 254, debug build aborts): the rate 15 of layer 0 does not divide the input rate 50
a ratio below 1|sed '22s/^1.05 /0.95 /' three_layers.cfg >cfg|1|refused: "Invalidated tolerable ratio" (release status 254, debug build aborts): the ratio 0.95 of layer 2 is below 1.0
seven layers|sed '3s/^3 /7 /' three_layers.cfg >cfg; tail -n 7 three_layers.cfg >block; for i in 1 2 3 4; do cat block >>cfg; done|1|refused: "Invalidated layer number" (release status 254, debug build aborts): 7 layers, 2 to 6 are allowed
a missing bit count file|sed 's#bits/l2_with_ilp.txt#bits/l2_with.txt#' three_layers.cfg >cfg|1|refused: "Can't find input files" (status 248): "bits/l2_with.txt" of layer 2 cannot be opened
a word among the values|printf '100 200 1O0\n' >word.txt; sed 's#bits/l1_with_ilp.txt#word.txt#' three_layers.cfg >cfg|1|refused: "Error when reading input files" (release status 252, debug build aborts): word.txt: value 4 (line 1) is "O0"
a value beyond 32 bits|printf '1\n2\n3000000000\n' >big.txt; sed 's#bits/l0_without_ilp.txt#big.txt#' three_layers.cfg >cfg|1|refused: "Error when reading input files" (release status 252, debug build aborts): big.txt: value 3 (line 3) 3000000000 leaves 32 bits
a folder in place of a bit count file|mkdir -p folder; sed 's#bits/l1_without_ilp.txt#folder#' three_layers.cfg >cfg|1|refused: "Error when reading input files" (release status 252, debug build aborts): "folder" of layer 1 is a folder
a last line without its line feed|head -c -1 three_layers.cfg >cfg|1|refused: "Error while reading from config file "cfg"" (status 1): line 27: the last line does not end with a line feed
a word in place of the frame count|sed '4s/^300 /frames/' three_layers.cfg >cfg|1|refused: "Error while reading from config file "cfg"" (status 1): line 4: "frames" is no whole number
a decision list that is a bit count file spelt with ./|sed 's#^l1_decisions.txt#./bits/l1_with_ilp.txt#' three_layers.cfg >cfg|1|refused: "Decision list of layer 1 "./bits/l1_with_ilp.txt" is also the bit count file with inter-layer prediction of layer 1 "bits/l1_with_ilp.txt"" (release status 254, debug build aborts): the list would be written over it after it is read
a decision list that is a hard link to a bit count file|ln -f bits/l2_without_ilp.txt hard.txt; sed 's#^l2_decisions.txt#hard.txt#' three_layers.cfg >cfg|1|refused: "Decision list of layer 2 "hard.txt" is also the bit count file without inter-layer prediction of layer 2 "bits/l2_without_ilp.txt"" (release status 254, debug build aborts): the list would be written over it after it is read
a decision list that is the configuration file|sed 's#^l2_decisions.txt#cfg#' three_layers.cfg >cfg|1|refused: "Decision list of layer 2 "cfg" is also the configuration file "cfg"" (release status 254, debug build aborts): the list would be written over it after it is read
two spellings of one new decision list|rm -f l1_decisions.txt; sed 's#^l2_decisions.txt#./l1_decisions.txt#' three_layers.cfg >cfg|1|refused: "Decision list of layer 2 "./l1_decisions.txt" is also the decision list of layer 1 "l1_decisions.txt"" (release status 254, debug build aborts): the list would replace it
decision lists on the analyser's standard output are not compared with the script's own|sed 's#^l[12]_decisions.txt#/dev/stdout#' three_layers.cfg >cfg|0|nothing flagged
a null device of its own as every decision list holds nothing to lose|if ! mknod null c 1 3 2>mknod.txt; then mkfifo null; fi; sed 's#^l[12]_decisions.txt#null#' three_layers.cfg >cfg|0|nothing flagged
EOF
  # The null device of the last row: made in the work folder (a FIFO where no device node may be
  # made), never the machine's /dev/null, and left as it was.
  [ -c null ] || [ -p null ] || fail "the work folder's null device is no longer a device or FIFO"
  # The label goes before the last "." of every name, as the analyser puts it.
  status=0
  sh "$check" three_layers.cfg _qp32 >out.txt || status=$?
  [ "$status" -eq 1 ] || fail "a label naming missing files: status $status, expected 1"
  expect_line "a label naming missing files" out.txt \
    "refused: \"Can't find input files\" (status 248): \"bits/l0_with_ilp_qp32.txt\" of layer 0 cannot be opened"
  ;;
plot)
  needs gnuplot gnuplot-nox
  sed 's/$/\r/' three_layers.cfg >crlf.cfg
  "$analyser" crlf.cfg >report.txt || fail "DRAVAnalyser crlf.cfg failed"
  for layer in 1 2; do
    picture=layer$layer.svg
    sh "$src/scripts/plot-layer.sh" crlf.cfg "$layer" "$picture" >/dev/null ||
      { fail "plot-layer.sh crlf.cfg $layer failed"; continue; }
    # Layer L shares every (step of L-1)-th frame index: 75 pictures for layer 1, 150 for layer 2.
    shared=$((75 * layer))
    dropped=$(grep -c . "l${layer}_decisions.txt")
    # gnuplot draws each mark as a <use> of its symbol, plus one in the legend: pt 7 marks the
    # dropped pictures above, pt 5 and pt 4 the dropped and kept shared pictures below.
    for symbol in "gpPt6 $dropped dropped pictures above" "gpPt4 $dropped dropped pictures below" \
      "gpPt3 $((shared - dropped)) kept pictures below"; do
      set -- $symbol
      id=$1 count=$2
      shift 2
      marks=$(grep -c "xlink:href='#$id' transform" "$picture" || true)
      if [ "$marks" -eq $((count + 1)) ]; then
        ok "layer $layer: $count marks of $*"
      else
        fail "layer $layer: $marks marks of $*, expected $count and one in the legend"
      fi
    done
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
      ok "layer $layer shows the report's budget: $report"
    else
      fail "layer $layer does not show \"$report\""
    fi
  done
  ;;
sweep)
  needs gnuplot gnuplot-nox
  echo "the user's own list" >l1_decisions.txt
  before=$(ls)
  DRAVANALYSER=$analyser sh "$src/scripts/sweep-ratio.sh" three_layers.cfg 1 1.00 1.10 0.05 \
    sweep.svg >sweep.txt 2>sweep-errors.txt || fail "sweep-ratio.sh failed"
  [ "$(grep -c . sweep.txt)" -eq 3 ] || fail "three ratios ran, but sweep.txt holds $(grep -c . sweep.txt) rows"
  # At 1.05 the example's report: 104.97 % with MA, 62.68 % without, 67 pictures dropped.
  expect_line "the ratio of the example" sweep.txt "1.05 104.97 62.68 67"
  # At 1.00 nothing may grow: no candidate fits, so the sums are the anchor's.
  expect_line "a ratio of 1" sweep.txt "1 100.00 100.00 0"
  for symbol in gpPt6 gpPt4 gpPt8; do
    marks=$(grep -c "xlink:href='#$symbol' transform" sweep.svg || true)
    [ "$marks" -eq 4 ] || fail "sweep.svg has $marks $symbol points, expected 3 ratios and one in the legend"
  done
  [ "$(cat l1_decisions.txt)" = "the user's own list" ] || fail "the sweep touched l1_decisions.txt"
  [ "$(ls | grep -vx 'sweep.svg\|sweep.txt\|sweep-errors.txt')" = "$before" ] || fail "the sweep left files here: $(ls)"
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
  # Cropping drops rows 16 and up, and the difference with them.
  python3 "$src/scripts/pad-yuv.py" 32 24 16 ref.yuv >/dev/null
  "$samplediff" 32 16 test_16.yuv ref_16.yuv >lines.txt 2>&1 || true
  expect_line "cropping drops the last rows" lines.txt 'Files "test_16.yuv" and "ref_16.yuv" are identical (2 frames)!'
  ;;
*)
  echo "usage: $0 inputs|plot|sweep|pad SOURCE_DIR DRAVANALYSER SAMPLEDIFF WORK_DIR" >&2
  exit 2
  ;;
esac

finish
