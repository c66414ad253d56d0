#!/bin/sh
# Tests of the user scripts in scripts/, each on a fresh copy of the shipped example.
#
#   check-scripts.sh plot   SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR
#       plot-layer.sh for layers 1 and 2 of a CRLF copy of the configuration and of one that names
#       the base layer's one file for both counts: its marks must be the decision list's lines,
#       its budget and sums the report's; with a label, the labelled list's. Names that would be
#       gnuplot code or a pipe are drawn as names. gnuplot that fails or writes half a picture,
#       a missing folder, a folder, a full device: status 1, its line, the earlier picture kept
#       and no file left; a link kept. --help and --version.
#   check-scripts.sh sweep  SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR
#       sweep-ratio.sh over ratios of layer 1: each row as DRAVAnalyser reports that ratio, layer
#       2's result beside layer 1's, one point per ratio on each curve, a ring on every too-tight
#       layer (also with the base layer's one file named twice, and with a label); steps of
#       0.001 printed and drawn apart; over ratios of layer 2: a ring exactly where DRAVAnalyser
#       warns; the user's decision lists untouched. Ranges that cannot run refused at once with
#       status 2; a ratio refused in the middle named with the user's configuration.
#   check-scripts.sh pad    SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR
#       pad-yuv.py pads and crops a small two-frame file, and says when it drops a partial
#       frame; samplediff then compares the results. 50 MB in 100 MB of address space; files that
#       cannot be read or written, a padded file that would be the file itself; --help, --version.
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
  # With a label, the names the analyser reads with it: layer 1's bits without inter-layer
  # prediction 800 more each, so that the decisions differ from those without the label.
  for name in bits/l[0-9]_with*_ilp.txt; do cp "$name" "${name%.txt}_qp.txt"; done
  awk '{ for (i = 1; i <= NF; i++) $i += 800 } { print }' bits/l1_without_ilp.txt >bits/l1_without_ilp_qp.txt
  "$analyser" three_layers.cfg _qp >report.txt || fail "DRAVAnalyser three_layers.cfg _qp failed"
  sh "$src/scripts/plot-layer.sh" three_layers.cfg 1 labelled.svg _qp >/dev/null || fail "plot-layer.sh with a label failed"
  dropped=$(grep -c . l1_decisions_qp.txt)
  [ "$dropped" -ne "$(grep -c . l1_decisions.txt)" ] || fail "the label changes no decision: the check would be empty"
  marks "with the label _qp, dropped pictures above" labelled.svg "$dropped" gpPt6
  grep -qF "Bits per picture, layer 1 of three_layers.cfg with label _qp" labelled.svg ||
    fail "labelled.svg does not name the label in its title"

  # Names are data, never gnuplot code: an output name and a configuration name that would close
  # a gnuplot string and run a command, and one that would pipe the picture into one.
  cp three_layers.cfg 'q"; system("echo INJECTED > pwned2"); ".cfg'
  for config in three_layers.cfg 'q"; system("echo INJECTED > pwned2"); ".cfg'; do
    for output in 'a.svg"; system("echo INJECTED > pwned"); set output "b.svg' '|touch pwned3'; do
      status=0
      sh "$src/scripts/plot-layer.sh" "$config" 1 "$output" >/dev/null 2>errors.txt || status=$?
      if [ "$status" -eq 0 ] && tail -c 64 "$output" | grep -q '</svg>'; then
        ok "the picture named $output of $config is whole"
      else
        fail "plot-layer.sh $config 1 $output: status $status, $(cat errors.txt)"
      fi
      rm -f -- "$output"
    done
  done
  if ls pwned* >/dev/null 2>&1; then fail "a name ran a command: $(ls pwned*)"; else ok "no name ran a command"; fi

  # A write that fails: a status of 1, a line that says so, the earlier picture as it was and no
  # new file beside it. gnuplot that fails, gnuplot that ends well with half a picture (as on a
  # full device, whose write errors gnuplot does not see), a folder that does not exist, a folder
  # in place of the picture, and a device that is full, a node of the test's own.
  mkdir shim
  real=$(command -v gnuplot)
  printf '#!/bin/sh\n"%s" "$@" || exit; exit 1\n' "$real" >shim/fails
  printf '#!/bin/sh\n"%s" "$@" || exit; head -c 2000 "$3" >"$3.half" && mv "$3.half" "$3"\n' "$real" >shim/halves
  chmod +x shim/fails shim/halves
  for gnuplot in fails halves; do
    mkdir -p "shim/$gnuplot.bin"
    ln -sf "../$gnuplot" "shim/$gnuplot.bin/gnuplot"
    echo "the earlier picture" >earlier.svg
    : >out.txt
    : >errors.txt
    before=$(ls -a)
    status=0
    PATH=$PWD/shim/$gnuplot.bin:$PATH sh "$src/scripts/plot-layer.sh" three_layers.cfg 1 earlier.svg \
      >out.txt 2>errors.txt || status=$?
    case $gnuplot in
    fails) expected='plot-layer.sh: gnuplot failed: "earlier.svg" is not written' ;;
    *) expected="plot-layer.sh: gnuplot wrote no whole picture (is the scratch folder's device full?): \"earlier.svg\" is not written" ;;
    esac
    [ "$status" -eq 1 ] || fail "gnuplot that $gnuplot: status $status, expected 1"
    expect_line "gnuplot that $gnuplot: said" errors.txt "$expected"
    [ ! -s out.txt ] || fail "gnuplot that $gnuplot: a success line: $(cat out.txt)"
    [ "$(cat earlier.svg)" = "the earlier picture" ] || fail "gnuplot that $gnuplot: the earlier picture is changed"
    [ "$(ls -a)" = "$before" ] || fail "gnuplot that $gnuplot: files left: $(ls -a)"
  done
  mkdir folder.svg
  for output in missing/picture.svg folder.svg; do
    status=0
    sh "$src/scripts/plot-layer.sh" three_layers.cfg 1 "$output" >out.txt 2>errors.txt || status=$?
    case $output in
    missing/*) expected='plot-layer.sh: cannot write the picture "missing/picture.svg": its folder "missing" takes no new file' ;;
    *) expected='plot-layer.sh: "folder.svg" is a folder: name the picture'"'"'s file' ;;
    esac
    [ "$status" -eq 1 ] || fail "a picture $output: status $status, expected 1"
    expect_line "a picture $output: said" errors.txt "$expected"
  done
  if mknod full c 1 7 2>errors.txt; then
    status=0
    sh "$src/scripts/plot-layer.sh" three_layers.cfg 1 full >out.txt 2>errors.txt || status=$?
    [ "$status" -eq 1 ] || fail "a picture on a full device: status $status, expected 1"
    expect_line "a picture on a full device: said" errors.txt 'plot-layer.sh: cannot write the picture to "full": write error: No space left on device'
    [ -c full ] || fail "the device node full is no device now"
    rm -f full
  else
    echo "skipped: a full device needs a node of the test's own, which only the superuser makes"
  fi
  # A symbolic link keeps leading to the picture it named.
  echo "the earlier picture" >target.svg
  ln -s target.svg link.svg
  sh "$src/scripts/plot-layer.sh" three_layers.cfg 1 link.svg >/dev/null || fail "plot-layer.sh through a link failed"
  if [ -L link.svg ] && tail -c 64 target.svg | grep -q '</svg>'; then ok "the picture is written where the link leads"; else
    fail "the link link.svg is gone, or target.svg holds no picture"
  fi

  # --help and --version, and a help that cannot be written.
  status=0
  sh "$src/scripts/plot-layer.sh" --version >answer.txt 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "plot-layer.sh --version: status $status"
  expect_line "plot-layer.sh --version" answer.txt "plot-layer.sh (DRAV) $(sed -n 's/^project(DRAV VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
  status=0
  sh "$src/scripts/plot-layer.sh" --help >answer.txt 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "plot-layer.sh --help: status $status"
  expect_line "plot-layer.sh --help" answer.txt "usage: plot-layer.sh CONFIG LAYER [OUTPUT.svg [LABEL]]"
  status=0
  sh "$src/scripts/plot-layer.sh" --help >&- 2>answer.txt || status=$?
  [ "$status" -eq 1 ] || fail "plot-layer.sh --help with standard output closed: status $status, expected 1"
  ;;
sweep)
  needs gnuplot gnuplot-nox
  # expected RATIO [LABEL]: the row that the sweep of layer 1 must print at RATIO, from
  # DRAVAnalyser's own report and lists of the example with layer 1's ratio (line 15) set so:
  # the ratio, layer 1's two percentages, its dropped pictures and warning, then layer 2's bits
  # with MA in % and its warning.
  expected() {
    sed "15s/^1.05 /$1 /" three_layers.cfg >ratio.cfg
    "$analyser" ratio.cfg ${2:-} >ratio.txt || fail "DRAVAnalyser at ratio $1 failed"
    awk -v ratio="$1" -v dropped="$(grep -c . "l1_decisions${2:-}.txt")" '
      / Warning : The constrain is too tight on layer / { tight[$NF] = 1 }
      $1 == "Layer" { layer = $3 }
      /Ratio \(theoretical bits with MA/ { with_ma[layer] = $NF }
      /Ratio \(theoretical bits without MA/ { without_ma[layer] = $NF }
      END {
        sub(/%/, "", with_ma[1]); sub(/%/, "", without_ma[1]); sub(/%/, "", with_ma[2])
        printf "%s %s %s %d %d %s %d\n", ratio, with_ma[1], without_ma[1], dropped, tight[1] + 0,
               with_ma[2], tight[2] + 0
      }' ratio.txt
  }
  echo "the user's own list" >l1_decisions.txt
  before=$(ls)
  sh "$src/scripts/sweep-ratio.sh" three_layers.cfg 1 1.00 1.10 0.05 sweep.svg >sweep.txt 2>sweep-errors.txt ||
    fail "sweep-ratio.sh failed"
  [ "$(cat l1_decisions.txt)" = "the user's own list" ] || fail "the sweep touched l1_decisions.txt"
  [ "$(ls | grep -vx 'sweep.svg\|sweep.txt\|sweep-errors.txt')" = "$before" ] || fail "the sweep left files here: $(ls)"
  [ "$(grep -c . sweep.txt)" -eq 3 ] || fail "three ratios ran, but sweep.txt holds $(grep -c . sweep.txt) rows"
  # At 1.05 the example's report; at 1.00 no candidate fits, so layer 1's sums are the anchor's;
  # at 1.10 layer 2 is too tight. Each row as DRAVAnalyser reports the ratio.
  tights=0
  for ratio in 1.00 1.05 1.10; do
    row=$(expected $ratio)
    expect_line "ratio $ratio: layer 1 and the later layer 2 as DRAVAnalyser reports them" sweep.txt "$row"
    tights=$((tights + $(echo "$row" | awk '{ print $5 + $7 }')))
  done
  expect_line "the example's own ratio" sweep.txt "1.05 104.97 62.68 67 0 105.00 0"
  [ "$tights" -gt 0 ] || fail "no ratio is too tight for a layer: the rings would not be checked"
  for symbol in gpPt6 gpPt4 gpPt8 gpPt12; do
    marks "sweep.svg, points of symbol $symbol" sweep.svg 3 "$symbol"
  done
  marks "sweep.svg, a ring on every too-tight layer of a ratio" sweep.svg "$tights" gpPt5
  grep -qF "bits with MA of layers 0 to 2, at its ratio 1.05" sweep.svg || fail "sweep.svg names no later layer"

  sh "$src/scripts/sweep-ratio.sh" one_file.cfg 1 1.05 1.05 0.01 one_file.svg >one_file.txt 2>>sweep-errors.txt ||
    fail "sweep-ratio.sh on one_file.cfg failed"
  expect_line "the base layer's one file named twice" one_file.txt "1.05 104.97 62.68 67 0 105.00 0"

  # The step's precision: eleven ratios a thousandth apart, each printed and drawn apart.
  sh "$src/scripts/sweep-ratio.sh" three_layers.cfg 1 1.000 1.010 0.001 fine.svg >fine.txt 2>>sweep-errors.txt ||
    fail "sweep-ratio.sh in steps of 0.001 failed"
  if [ "$(cut -d' ' -f1 fine.txt | tr '\n' ' ')" = "1.000 1.001 1.002 1.003 1.004 1.005 1.006 1.007 1.008 1.009 1.010 " ]; then
    ok "steps of 0.001: eleven ratios with three decimals"
  else
    fail "steps of 0.001 print the ratios $(cut -d' ' -f1 fine.txt | tr '\n' ' ')"
  fi
  expect_line "ratio 1.004" fine.txt "$(expected 1.004)"
  places=$(grep "xlink:href='#gpPt6' transform" fine.svg | sed 's/.*translate(\([0-9.]*\),.*/\1/' | sort -u | wc -l)
  [ "$places" -eq 12 ] || fail "fine.svg draws its eleven ratios at $((places - 1)) places"
  grep -q '>1\.004<' fine.svg || fail "fine.svg labels no tic 1.004"

  # Layer 2 over layer 1 at 1.05: DRAVAnalyser warns at the lowest ratios. The ratio of layer 2
  # stands on line 22; it is the last layer, so its rows have five columns.
  sh "$src/scripts/sweep-ratio.sh" three_layers.cfg 2 1.00 1.05 0.01 tight.svg >tight.txt 2>>sweep-errors.txt ||
    fail "sweep-ratio.sh of layer 2 failed"
  warned=0
  for ratio in 1.00 1.01 1.02 1.03 1.04 1.05; do
    sed "22s/^1.05 /$ratio /" three_layers.cfg >ratio.cfg
    expected=0
    if "$analyser" ratio.cfg | grep -qxF " Warning : The constrain is too tight on layer 2"; then
      expected=1 warned=$((warned + 1))
    fi
    if awk -v ratio="$ratio" -v tight="$expected" '$1 == ratio && $5 == tight && NF == 5 { found = 1 } END { exit !found }' tight.txt; then
      ok "layer 2 at $ratio: too tight $expected, as DRAVAnalyser warns"
    else
      fail "layer 2 at $ratio: expected too tight $expected in:"
      cat tight.txt >&2
    fi
  done
  [ "$warned" -gt 0 ] || fail "DRAVAnalyser warns at no ratio of layer 2: the check would be empty"
  marks "tight.svg, ratios too tight" tight.svg "$warned" gpPt5

  # With a label: the names read with it, as DRAVAnalyser reads them.
  for name in bits/l[0-9]_with*_ilp.txt; do cp "$name" "${name%.txt}_qp.txt"; done
  awk '{ for (i = 1; i <= NF; i++) $i += 800 } { print }' bits/l1_without_ilp.txt >bits/l1_without_ilp_qp.txt
  sh "$src/scripts/sweep-ratio.sh" three_layers.cfg 1 1.05 1.05 0.01 labelled.svg _qp >labelled.txt 2>>sweep-errors.txt ||
    fail "sweep-ratio.sh with a label failed"
  row=$(expected 1.05 _qp)
  [ "$row" != "$(expected 1.05)" ] || fail "the label changes nothing: the check would be empty"
  expect_line "with the label _qp" labelled.txt "$row"

  # Ranges refused before anything runs, the argument named, status 2: from below 1.0, bounds
  # that are not finite, a step that never ends or makes too many ratios. Each in ten seconds.
  while IFS='|' read -r arguments said; do
    status=0
    # shellcheck disable=SC2086 # the arguments are words
    timeout 10 sh "$src/scripts/sweep-ratio.sh" three_layers.cfg 1 $arguments refused.svg >out.txt 2>errors.txt || status=$?
    printf 'sweep-ratio.sh: %s\nusage: sweep-ratio.sh CONFIG LAYER FROM TO STEP [OUTPUT.svg [LABEL]]\n' "$said" >expected.txt
    if [ "$status" -eq 2 ] && cmp -s expected.txt errors.txt && [ ! -s out.txt ] && [ ! -e refused.svg ]; then
      ok "refused: $arguments"
    else
      fail "sweep-ratio.sh ... $arguments: status $status, $(cat errors.txt)"
    fi
  done <<ROWS
0.95 1.05 0.01|FROM 0.95 is below 1.0, the smallest tolerable ratio DRAVAnalyser takes
1 inf 0.01|TO "inf" is not a finite number
1 1e999 1|TO "1e999" is not a finite number
nan 1.1 0.1|FROM "nan" is not a finite number
1.1 1.0 0.01|TO 1.0 is below FROM 1.1
1 1.1 0|STEP 0 is not above 0
1 1.1 1e-300|STEP 1e-300 makes more than 10000 ratios from 1 to 1.1
1 2 0.0001|STEP 0.0001 makes more than 10000 ratios from 1 to 2
ROWS
  status=0
  sh "$src/scripts/sweep-ratio.sh" three_layers.cfg one 1 1.1 0.1 >out.txt 2>errors.txt || status=$?
  [ "$status" -eq 2 ] || fail "a layer that is no number: status $status, expected 2"
  expect_line "a layer that is no number" errors.txt 'sweep-ratio.sh: LAYER "one" is not a whole number'
  # A ratio that DRAVInspect refuses in the middle of the range: no row printed, the findings
  # naming the user's configuration, not its copy.
  status=0
  sh "$src/scripts/sweep-ratio.sh" three_layers.cfg 1 1.05 2500 1000 far.svg >out.txt 2>errors.txt || status=$?
  [ "$status" -eq 1 ] && [ ! -s out.txt ] && [ ! -e far.svg ] || fail "a budget past 32 bits at 2001.05: status $status, $(cat out.txt)"
  expect_line "a budget past 32 bits at 2001.05" errors.txt 'sweep-ratio.sh: at ratio 2001.05 of layer 1, DRAVInspect stops before it has decided layers 1 to 2 of "three_layers.cfg":'
  # DRAVInspect's own words are its own: only that its finding names the configuration so.
  if grep -qF 'DRAVInspect: config file "three_layers.cfg", line 15: tolerable ratio 2001.05 of layer 1 ' errors.txt &&
    ! grep -q 'sweep\.cfg' errors.txt; then
    ok "a budget past 32 bits at 2001.05: DRAVInspect's finding names three_layers.cfg"
  else
    fail "a budget past 32 bits at 2001.05: the finding does not name three_layers.cfg alone:"
    cat errors.txt >&2
  fi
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
  # A frame at a time: 16 frames of 1920 x 1080 (50 MB) within 100 MB of address space.
  head -c $((1920 * 1080 * 3 / 2)) /dev/zero | tr '\0' '\200' >frame.yuv
  for i in 1 2 3 4; do cat frame.yuv frame.yuv frame.yuv frame.yuv; done >large.yuv
  status=0
  (ulimit -v 100000 && exec python3 "$src/scripts/pad-yuv.py" 1920 1080 1088 large.yuv) >out.txt 2>errors.txt || status=$?
  [ "$status" -eq 0 ] && [ "$(wc -c <large_1088.yuv)" -eq $((16 * 1920 * 1088 * 3 / 2)) ] ||
    fail "16 frames of 1920 x 1080 in 100 MB of address space: status $status, $(cat errors.txt)"
  rm -f frame.yuv large.yuv large_1088.yuv
  # Files that cannot be read or written: status 1 and a line naming the file; a padded file that
  # would be the file itself (a link to it) is refused before it is opened for writing.
  mkdir folder.yuv
  cp ref.yuv copy.yuv
  ln -s copy.yuv copy_24.yuv
  while IFS='|' read -r files said; do
    status=0
    # shellcheck disable=SC2086 # the files are words
    python3 "$src/scripts/pad-yuv.py" 32 24 24 $files >out.txt 2>errors.txt || status=$?
    [ "$status" -eq 1 ] || fail "pad-yuv.py $files: status $status, expected 1"
    expect_line "pad-yuv.py $files: said" errors.txt "pad-yuv.py: $said"
  done <<ROWS
missing.yuv|missing.yuv: No such file or directory
folder.yuv|folder.yuv: Is a directory
copy.yuv|copy.yuv: its padded file copy_24.yuv is the file itself
ROWS
  cmp -s ref.yuv copy.yuv || fail "pad-yuv.py changed copy.yuv through copy_24.yuv, a link to it"
  if mknod full_32.yuv c 1 7 2>errors.txt; then
    cp ref.yuv full.yuv
    status=0
    python3 "$src/scripts/pad-yuv.py" 32 24 32 full.yuv >out.txt 2>errors.txt || status=$?
    [ "$status" -eq 1 ] || fail "a padded file on a full device: status $status, expected 1"
    expect_line "a padded file on a full device: said" errors.txt "pad-yuv.py: full.yuv -> full_32.yuv: No space left on device"
    [ -c full_32.yuv ] || fail "the device node full_32.yuv is no device now"
    rm -f full_32.yuv
  else
    echo "skipped: a full device needs a node of the test's own, which only the superuser makes"
  fi
  for option in --help --version; do
    status=0
    python3 "$src/scripts/pad-yuv.py" $option >answer.txt 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "pad-yuv.py $option: status $status"
  done
  expect_line "pad-yuv.py --version" answer.txt "pad-yuv.py (DRAV) $(sed -n 's/^project(DRAV VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
  ;;
*)
  echo "usage: $0 plot|sweep|pad SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR" >&2
  exit 2
  ;;
esac

finish
