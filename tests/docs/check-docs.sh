#!/bin/sh
# Checks that the program output quoted in README.md and in the manual pages is what the built
# programs print, so that the documents cannot drift from the code.
#
#   check-docs.sh report      SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR
#       DRAVAnalyser on examples/three_layers.cfg, in a fresh copy of examples/: its whole standard
#       output must equal the README block <!-- example-report --> and the block between the
#       `.\" example-report` comments of man/DRAVAnalyser.1; its status must be 0. The copy of
#       examples/three_layers.cfg in the manual page (`.\" three-layers-cfg`) and the README's copy
#       of examples/two_layers.cfg (<!-- two-layers-cfg -->) must equal the files.
#   check-docs.sh transcripts SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR
#       In a fresh copy of examples/ (with scripts/ beside it), for README.md and then each
#       docs/*.md in turn: runs its <!-- samplediff-setup --> sh blocks in order, then its
#       <!-- transcript --> blocks; then the `.\" samplediff-lines` block of man/samplediff.1;
#       with the three programs on PATH.
#   check-docs.sh plot        SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR
#       DRAVAnalyser on the example, then scripts/plot-layer.sh for layer 1 as the README shows it:
#       the picture must hold one mark per line of the decision list, as must the committed
#       examples/l1_decisions.svg that the README shows; the committed examples/sweep_l1.svg must
#       hold one point per ratio of the sweep the README shows. Exits 77 (skipped) without gnuplot.
#
# A transcript is a text block of "$ command" lines, each followed by what the command prints,
# standard output and standard error together, as a terminal shows it. Commands run in order in
# one shell, so "$ echo $?" shows the status of the command before.
set -eu

mode=$1
src=$(cd "$2" && pwd)
analyser=$3
inspect=$4
samplediff=$5
work=$6

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# block FILE BEGIN END N: the lines of the N-th block between a line equal to BEGIN and one equal
# to END, without the ``` fence lines of Markdown and with the man page's `\&` (an empty line),
# `\-` (a hyphen) and `.\"` comment lines turned back into what the page shows. The markers go
# through the environment: awk -v would read their backslashes as escapes.
block() {
  BEGIN_LINE=$2 END_LINE=$3 WANT=$4 awk '
    $0 == ENVIRON["BEGIN_LINE"] { n++; inside = (n == ENVIRON["WANT"] + 0); next }
    $0 == ENVIRON["END_LINE"]   { inside = 0; next }
    inside && /^```/ { next }
    inside && /^\.\\"/ { next }
    inside { if ($0 == "\\&") $0 = ""; gsub(/\\-/, "-"); print }
  ' "$1"
}

# blocks FILE BEGIN: how many blocks open with BEGIN.
blocks() {
  BEGIN_LINE=$2 awk '$0 == ENVIRON["BEGIN_LINE"] { n++ } END { print n + 0 }' "$1"
}

# same WHAT EXPECTED ACTUAL
same() {
  if cmp -s "$2" "$3"; then
    echo "ok: $1"
  else
    fail "$1 differs (--- documented, +++ actual):"
    diff -u "$2" "$3" >&2 || true
  fi
}

# transcript WHAT FILE: runs the transcript in FILE in the work folder and compares.
transcript() {
  awk '
    /^\$ / {
      print "__drav_status=$?"
      print "cat <<\047__DRAV_PROMPT__\047"
      print
      print "__DRAV_PROMPT__"
      print "(exit $__drav_status)"
      print substr($0, 3)
    }
  ' "$2" > "$2.sh"
  if ! grep -q '^\$ ' "$2"; then
    fail "$1 holds no \"\$ \" command line"
    return
  fi
  (cd "$work/examples" && PATH="$bindirs:$PATH" sh "$2.sh" > "$2.out" 2>&1) || true
  same "$1" "$2" "$2.out"
}

rm -rf "$work"
mkdir -p "$work"
# Only the shipped files: decision lists or labelled copies left by a user's runs must not count.
mkdir -p "$work/examples/bits"
cp "$src/examples/three_layers.cfg" "$src/examples/two_layers.cfg" "$work/examples/"
cp -R "$src/scripts" "$work/scripts"
cp "$src"/examples/bits/l[0-9]_with_ilp.txt "$src"/examples/bits/l[0-9]_without_ilp.txt \
  "$work/examples/bits/"
bindirs=$(cd "$(dirname "$analyser")" && pwd):$(cd "$(dirname "$inspect")" && pwd):$(cd "$(dirname "$samplediff")" && pwd)

case "$mode" in
report)
  block "$src/README.md" '<!-- example-report -->' '<!-- /example-report -->' 1 > "$work/readme.txt"
  block "$src/man/DRAVAnalyser.1" '.\" example-report' '.\" /example-report' 1 > "$work/man.txt"
  status=0
  (cd "$work/examples" && "$analyser" three_layers.cfg > "$work/stdout.txt") || status=$?
  [ "$status" -eq 0 ] || fail "DRAVAnalyser three_layers.cfg ended with status $status"
  [ -s "$work/readme.txt" ] || fail "README.md has no <!-- example-report --> block"
  [ -s "$work/man.txt" ] || fail "man/DRAVAnalyser.1 has no example-report block"
  same "README.md example report" "$work/readme.txt" "$work/stdout.txt"
  same "man/DRAVAnalyser.1 example report" "$work/man.txt" "$work/stdout.txt"
  block "$src/README.md" '<!-- two-layers-cfg -->' '<!-- /two-layers-cfg -->' 1 \
    > "$work/readme-cfg.txt"
  block "$src/man/DRAVAnalyser.1" '.\" three-layers-cfg' '.\" /three-layers-cfg' 1 \
    > "$work/man-cfg.txt"
  same "README.md copy of two_layers.cfg" "$work/readme-cfg.txt" "$src/examples/two_layers.cfg"
  same "man/DRAVAnalyser.1 copy of three_layers.cfg" "$work/man-cfg.txt" \
    "$src/examples/three_layers.cfg"
  ;;
transcripts)
  [ "$(blocks "$src/README.md" '<!-- transcript -->')" -gt 0 ] ||
    fail "README.md has no <!-- transcript --> block"
  for document in "$src/README.md" "$src"/docs/*.md; do
    name=${document#"$src/"}
    count=$(blocks "$document" '<!-- samplediff-setup -->')
    i=1
    while [ "$i" -le "$count" ]; do
      block "$document" '<!-- samplediff-setup -->' '<!-- /samplediff-setup -->' "$i" \
        > "$work/setup.sh"
      (cd "$work/examples" && sh -e "$work/setup.sh") || fail "$name: setup block $i failed"
      i=$((i + 1))
    done
    count=$(blocks "$document" '<!-- transcript -->')
    i=1
    while [ "$i" -le "$count" ]; do
      block "$document" '<!-- transcript -->' '<!-- /transcript -->' "$i" \
        > "$work/transcript-$(basename "$document" .md)-$i.txt"
      transcript "$name transcript $i" "$work/transcript-$(basename "$document" .md)-$i.txt"
      i=$((i + 1))
    done
  done
  block "$src/man/samplediff.1" '.\" samplediff-lines' '.\" /samplediff-lines' 1 \
    > "$work/samplediff-man.txt"
  transcript "man/samplediff.1 example" "$work/samplediff-man.txt"
  ;;
plot)
  command -v gnuplot >/dev/null || {
    echo "skipped: gnuplot is not installed (Debian package gnuplot-nox)"
    exit 77
  }
  command='../scripts/plot-layer.sh three_layers.cfg 1 l1_decisions.svg'
  grep -qF "(cd examples && $command)" "$src/README.md" ||
    fail "README.md does not show the command (cd examples && $command)"
  grep -qF '![' "$src/README.md" && grep -qF '(examples/l1_decisions.svg)' "$src/README.md" ||
    fail "README.md does not show examples/l1_decisions.svg"
  (cd "$work/examples" && "$analyser" three_layers.cfg >report.txt) || fail "DRAVAnalyser failed"
  (cd "$work/examples" && PATH="$bindirs:$PATH" sh "$src/scripts/plot-layer.sh" three_layers.cfg 1 \
    l1_decisions.svg) || fail "the plotting script failed"
  dropped=$(wc -l <"$work/examples/l1_decisions.txt")
  [ "$dropped" -gt 0 ] || fail "layer 1 of the example drops nothing: the check would be empty"
  # gnuplot draws each mark as a <use> of its point symbol; the legend shows one more.
  for picture in "$work/examples/l1_decisions.svg" "$src/examples/l1_decisions.svg"; do
    if ! grep -q '<svg' "$picture"; then
      fail "$picture is no SVG picture"
      continue
    fi
    marks=$(grep -c "xlink:href='#gpPt6' transform" "$picture" || true)
    if [ "$marks" -eq $((dropped + 1)) ]; then
      echo "ok: $picture marks the $dropped pictures of l1_decisions.txt"
    else
      fail "$picture has $marks marks, expected $dropped dropped pictures and one in the legend"
    fi
    for title in "with inter-layer prediction" "without inter-layer prediction" \
      "Bits per picture, layer 1 of three_layers.cfg" "Why, layer 1 of three_layers.cfg" \
      "dropped: $dropped of the 75 pictures shared with layer 0" \
      "dropped: free to drop, on the top edge" "kept: costs more than it saves, on the bottom edge"; do
      grep -qF "$title" "$picture" || fail "$picture lacks the text \"$title\""
    done
  done
  # The sweep from 1.00 to 1.20 in steps of 0.01 runs 21 ratios: one point each on its two
  # curves of bits (pt 7, pt 5), on its curve of dropped pictures (pt 9) and on the curve of the
  # later layer 2 (pt 13), plus the legend's; a ring (pt 6) on every point whose layer DRAVAnalyser
  # finds too tight at that ratio of layer 1 (line 15), plus the legend's.
  command='../scripts/sweep-ratio.sh three_layers.cfg 1 1.00 1.20 0.01 sweep_l1.svg'
  grep -qF "(cd examples && $command)" "$src/README.md" ||
    fail "README.md does not show the command (cd examples && $command)"
  grep -qF '(examples/sweep_l1.svg)' "$src/README.md" || fail "README.md does not show examples/sweep_l1.svg"
  for symbol in gpPt6 gpPt4 gpPt8 gpPt12; do
    points=$(grep -c "xlink:href='#$symbol' transform" "$src/examples/sweep_l1.svg" || true)
    if [ "$points" -eq 22 ]; then
      echo "ok: examples/sweep_l1.svg has a $symbol point for each of the 21 ratios"
    else
      fail "examples/sweep_l1.svg has $points $symbol points, expected 21 ratios and one in the legend"
    fi
  done
  tight=0
  for ratio in $(awk 'BEGIN { for (i = 0; i <= 20; i++) printf "%.2f\n", 1 + i / 100 }'); do
    sed "15s/^1.05 /$ratio /" "$work/examples/three_layers.cfg" >"$work/examples/ratio.cfg"
    tight=$((tight + $(cd "$work/examples" && "$analyser" ratio.cfg | grep -c '^ Warning : The constrain is too tight on layer' || true)))
  done
  [ "$tight" -gt 0 ] || fail "DRAVAnalyser warns at no ratio of the sweep: the rings would not be checked"
  rings=$(grep -c "xlink:href='#gpPt5' transform" "$src/examples/sweep_l1.svg" || true)
  [ "$rings" -eq $((tight + 1)) ] ||
    fail "examples/sweep_l1.svg rings $((rings - 1)) points as too tight, where DRAVAnalyser warns $tight times"
  if (cd "$work/examples" && PATH="$bindirs:$PATH" sh "$src/scripts/plot-layer.sh" three_layers.cfg 0 \
    >/dev/null 2>&1); then
    fail "the plotting script drew the base layer, which has no decisions"
  fi
  ;;
*)
  echo "usage: $0 report|transcripts|plot SOURCE_DIR DRAVANALYSER DRAVINSPECT SAMPLEDIFF WORK_DIR" >&2
  exit 2
  ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
