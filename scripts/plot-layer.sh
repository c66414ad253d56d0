#!/bin/sh
# Draws one enhancement layer as DRAVAnalyser decides it, from the table of DRAVInspect (the
# analyser's own decisions, picture by picture), as an SVG picture in two panels:
#  - above, the layer's bits per picture with and without inter-layer prediction, on a log scale
#    so that the ordinary pictures show beside the intra ones, and a mark on every picture that
#    drops prediction;
#  - below, why: for every picture shared with the layer below, the bits it saves below per extra
#    bit it spends (the knapsack's price / weight), those the knapsack takes and leaves marked
#    differently; the pictures the knapsack never sees are pinned to an edge, those free to drop
#    on the top one, those that cost more than they save on the bottom one. The legend's title
#    gives the bits used against the budget.
#
#   scripts/plot-layer.sh CONFIG LAYER [OUTPUT.svg]
#
# Run it where you run DRAVAnalyser: the names in CONFIG are relative to the current directory.
# Writes only OUTPUT (default layerLAYER.svg); DRAVInspect's findings pass to standard error.
# Needs gnuplot (Debian: gnuplot-nox), awk, and DRAVInspect on the PATH or named in $DRAVINSPECT.
set -eu

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 CONFIG LAYER [OUTPUT.svg]" >&2
  exit 2
fi
config=$1
layer=$2
output=${3:-layer$layer.svg}
inspect=${DRAVINSPECT:-DRAVInspect}
command -v gnuplot >/dev/null || {
  echo "$0: gnuplot is missing (Debian package gnuplot-nox)" >&2
  exit 1
}
command -v "$inspect" >/dev/null || {
  echo "$0: cannot run \"$inspect\": put DRAVInspect on the PATH or name it in DRAVINSPECT" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$inspect" "$config" >"$work/table.tsv" || true
# frame, bits with, bits without, decision, shared, weight, price, why
awk -F '\t' -v want="$layer" 'NR > 1 && $1 == want && $2 != "all" {
  print $2, $4, $5, $3, $6, $7, $8, $9
}' "$work/table.tsv" >"$work/pictures.dat"
# anchor, budget, bits with MA, bits without MA, ratio
summary=$(awk -F '\t' -v want="$layer" '$1 == want && $2 == "all" { print $12, $13, $16, $18, $10 }' \
  "$work/table.tsv")
if [ ! -s "$work/pictures.dat" ] || [ -z "$summary" ]; then
  echo "$0: DRAVInspect decides no enhancement layer \"$layer\" of \"$config\"" >&2
  exit 1
fi
set -- $summary
anchor=$1 budget=$2 with_ma=$3 without_ma=$4 ratio=$5

# Price / weight on a log scale, the range from the knapsack's own pictures; a candidate whose
# weight the halvings bring to 0 is always taken and goes to the top edge, one whose price they
# bring to 0 never is and goes to the bottom edge.
awk '$5 == 1 && $8 ~ /knapsack/ && $6 > 0 && $7 > 0 { print $7 / $6 }' "$work/pictures.dat" |
  sort -g >"$work/ratios"
low=$(head -n 1 "$work/ratios") high=$(tail -n 1 "$work/ratios")
low=$(awk -v v="${low:-1}" 'BEGIN { print v / 4 }') high=$(awk -v v="${high:-1}" 'BEGIN { print v * 4 }')
for why in chosen-by-knapsack left-by-knapsack free-to-drop costs-more-than-it-saves; do
  awk -v low="$low" -v high="$high" -v why="$why" '$5 == 1 && $8 == why {
    print $1, $8 == "free-to-drop" ? high : $8 == "costs-more-than-it-saves" ? low : $6 <= 0 ? high : $7 <= 0 ? low : $7 / $6
  }' "$work/pictures.dat" >"$work/$why.dat"
done

shared=$(awk '$5 == 1' "$work/pictures.dat" | wc -l)
drops=$(awk '$4 == 1' "$work/pictures.dat" | wc -l)
name=$(basename "$config")
# One series of a class below, where it has pictures; its legend entry always.
below() {
  if [ -s "$work/$1.dat" ]; then
    printf '"%s" using 1:2 with points %s notitle, ' "$work/$1.dat" "$2"
  fi
  printf 'keyentry with points %s title "%s"' "$2" "$3"
}
cat >"$work/plot.gp" <<EOF
set terminal svg size 960,760 font "sans,12" background "white"
set output "$output"
set multiplot layout 2,1
set key below horizontal noenhanced
set grid ytics
set xrange [-1:$(awk '{ last = $1 } END { print last + 1 }' "$work/pictures.dat")]
set logscale y
set xlabel "frame index"
set ylabel "bits (log scale)"
set title noenhanced "Bits per picture, layer $layer of $name"
plot "$work/pictures.dat" using 1:(\$3 > 0 ? \$3 : 1/0) with lines lw 1.5 lc rgb "#d95f02" title "without inter-layer prediction", \
     "$work/pictures.dat" using 1:(\$2 > 0 ? \$2 : 1/0) with lines lw 1.5 lc rgb "#1b9e77" title "with inter-layer prediction", \
     "$work/pictures.dat" using 1:(\$4 == 1 && \$3 > 0 ? \$3 : 1/0) with points pt 7 ps 0.6 lc rgb "#7570b3" title "dropped: $drops of the $shared pictures shared with layer $((layer - 1))"
set yrange [$low:$high]
set ylabel "bits saved below per extra bit (log scale)"
set title noenhanced "Why, layer $layer of $name"
set key title "bits with MA $with_ma of $budget tolerated ($ratio x anchor $anchor), bits without MA $without_ma"
plot $(below chosen-by-knapsack 'pt 5 ps 0.6 lc rgb "#7570b3"' "dropped: chosen by the knapsack"), \
     $(below left-by-knapsack 'pt 4 ps 0.8 lc rgb "#1b9e77"' "kept: left by the knapsack"), \
     $(below free-to-drop 'pt 9 ps 0.8 lc rgb "#7570b3"' "dropped: free to drop, on the top edge"), \
     $(below costs-more-than-it-saves 'pt 10 ps 0.8 lc rgb "#1b9e77"' "kept: costs more than it saves, on the bottom edge")
unset multiplot
EOF
gnuplot "$work/plot.gp"
echo "$output: layer $layer, $drops of $shared shared pictures drop inter-layer prediction;" \
  "bits with MA $with_ma of $budget tolerated, bits without MA $without_ma"
