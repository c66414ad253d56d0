#!/bin/sh
# Decides one layer for a range of its tolerable ratios and draws the trade-off to choose from:
# the layer's bits with MA and bits without MA, as percentages of its anchor, and the number of
# pictures that drop inter-layer prediction, per ratio; the ratios where DRAVAnalyser warns that
# the budget is too tight are marked.
#
#   scripts/sweep-ratio.sh CONFIG LAYER FROM TO STEP [OUTPUT.svg]
#
# e.g. scripts/sweep-ratio.sh three_layers.cfg 1 1.00 1.20 0.01 sweep.svg. Run it where you run
# DRAVAnalyser (the names in CONFIG are relative to the current directory). Each ratio is decided
# by DRAVInspect, the analyser's own code, on a copy of CONFIG in a scratch folder with the
# layer's ratio replaced: no decision list is written. Prints one line per ratio (ratio with two
# decimals, bits with MA %, bits without MA %, dropped pictures, 1 where the budget is too tight
# and 0 where not) and draws OUTPUT (default sweepLAYER.svg) with gnuplot (Debian: gnuplot-nox).
# DRAVInspect is the one on the PATH, or the program that $DRAVINSPECT names.
set -eu

if [ $# -lt 5 ] || [ $# -gt 6 ]; then
  echo "usage: $0 CONFIG LAYER FROM TO STEP [OUTPUT.svg]" >&2
  exit 2
fi
config=$1 layer=$2 from=$3 to=$4 step=$5
output=${6:-sweep$layer.svg}
inspect=${DRAVINSPECT:-DRAVInspect}
command -v gnuplot >/dev/null || {
  echo "$0: gnuplot is missing (Debian package gnuplot-nox)" >&2
  exit 1
}
command -v "$inspect" >/dev/null || {
  echo "$0: cannot run \"$inspect\": put DRAVInspect on the PATH or name it in DRAVINSPECT" >&2
  exit 1
}
ratios=$(awk -v from="$from" -v to="$to" -v step="$step" 'BEGIN {
  if (!(step > 0) || !(to >= from)) exit 1
  for (i = 0; i <= (to - from) / step + 1e-9; i++) printf "%.6g\n", from + i * step
}') || {
  echo "$0: FROM, TO and STEP must be numbers with FROM <= TO and STEP > 0" >&2
  exit 2
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# summary TABLE: the layer's summary row, or nothing when DRAVInspect did not decide it.
summary() {
  awk -F '\t' -v want="$layer" '$1 == want && $2 == "all"' "$1"
}
"$inspect" "$config" >"$work/table.tsv" 2>"$work/findings.txt" || true
line=$(summary "$work/table.tsv" | cut -f 11)
if [ -z "$line" ]; then
  echo "$0: DRAVInspect decides no enhancement layer \"$layer\" of \"$config\":" >&2
  cat "$work/findings.txt" >&2
  exit 1
fi

# The ratio is the first word of its line; the rest of the line is a comment.
for ratio in $ratios; do
  sed "${line}s/^[[:space:]]*[^[:space:]]*/$ratio/" "$config" >"$work/sweep.cfg"
  "$inspect" "$work/sweep.cfg" >"$work/table.tsv" 2>"$work/findings.txt" || true
  if [ -z "$(summary "$work/table.tsv")" ]; then
    echo "$0: DRAVInspect decides no layer $layer at ratio $ratio:" >&2
    cat "$work/findings.txt" >&2
    exit 1
  fi
  dropped=$(awk -F '\t' -v want="$layer" '$1 == want && $3 == 1' "$work/table.tsv" | wc -l)
  summary "$work/table.tsv" | awk -F '\t' -v ratio="$ratio" -v dropped="$dropped" '{
    printf "%.2f %s %s %d %d\n", ratio, $17, $19, dropped, $20
  }'
done >"$work/sweep.dat"
cat "$work/sweep.dat"

# The too-tight ratios ringed on the curve of bits with MA; the legend explains the ring always.
awk '$5 == 1' "$work/sweep.dat" >"$work/tight.dat"
ring='pt 6 ps 1.6 lw 1.5 lc rgb "#e7298a"'
tight=", keyentry with points $ring title \"too tight: DRAVAnalyser warns that the budget is too tight\""
if [ -s "$work/tight.dat" ]; then
  tight=", \"$work/tight.dat\" using 1:2 with points $ring notitle$tight"
fi
cat >"$work/plot.gp" <<EOF
set terminal svg size 960,480 font "sans,12" background "white"
set output "$output"
set title noenhanced "Ratio sweep, layer $layer of $(basename "$config")"
set key below horizontal noenhanced
set grid
set xlabel "tolerable ratio of layer $layer"
set ylabel "% of the anchor bits"
set y2label "pictures that drop inter-layer prediction"
set ytics nomirror
set y2tics
set y2range [0:*]
plot "$work/sweep.dat" using 1:2 with linespoints pt 7 ps 0.6 lw 1.5 lc rgb "#d95f02" title "bits with MA (layers 0 to $layer together)", \
     "$work/sweep.dat" using 1:3 with linespoints pt 5 ps 0.6 lw 1.5 lc rgb "#1b9e77" title "bits without MA (what layer $layer needs)", \
     "$work/sweep.dat" using 1:4 axes x1y2 with linespoints pt 9 ps 0.8 lw 1 lc rgb "#7570b3" title "dropped pictures"$tight
EOF
gnuplot "$work/plot.gp"
echo "$output: layer $layer, $(wc -l <"$work/sweep.dat") ratios from $from to $to" >&2
