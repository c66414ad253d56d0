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
set -eu

here=$(dirname -- "$(readlink -f -- "$0")")
# The folder of the file that the plotting scripts share: this one in the source tree; an
# installation writes its own, relative to this script's.
shared_folder=@DRAV_SCRIPTS_SHARED@
case $shared_folder in @*) shared_folder=. ;; esac
. "$here/$shared_folder/plotting.sh"
synopsis="$prog CONFIG LAYER [OUTPUT.svg [LABEL]]"

if [ $# -eq 1 ] && { [ "$1" = --help ] || [ "$1" = --version ]; }; then
  answer "$1" <<EOF
usage: $synopsis

Draws enhancement layer LAYER of DRAVAnalyser's configuration CONFIG as DRAVInspect decides it,
the analyser's own decisions, into OUTPUT.svg (default layerLAYER.svg), in two panels: above, the
layer's bits per picture with and without inter-layer prediction, the pictures that drop it
marked; below, the bits each picture shared with the layer below saves per extra bit (price /
weight), those the knapsack takes and leaves marked apart, those it never sees pinned to an edge
(free to drop on the top one, costing more than they save on the bottom one), and the bits used
against the budget. With LABEL, the names of CONFIG are read with the label, as
"DRAVAnalyser CONFIG LABEL" reads them.

Run it where you run DRAVAnalyser: the names in CONFIG are relative to the current folder. Writes
only OUTPUT, once the picture is whole (an earlier OUTPUT stays as it was when anything fails),
and prints a line that sums it up; DRAVInspect's findings pass to standard error. Needs gnuplot
(Debian: gnuplot-nox) and DRAVInspect: the one that \$DRAVINSPECT names, else the one installed
beside this script, else the one on the PATH.

Status 0 when the picture is written; 1 when a program is missing, DRAVInspect decides no such
layer, or gnuplot or the write fails; 2 for wrong arguments.

  --help     this text
  --version  the version
EOF
fi
if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  usage_error "two to four arguments, not $#"
fi
config=$1
layer=$2
whole_number LAYER "$layer"
output=${3:-layer$layer.svg}
labelled=${4+yes} label=${4:-}
find_programs
scratch

inspect_table "$config"
# frame, bits with, bits without, decision, shared, weight, price, why
awk -F '\t' -v want="$layer" 'NR > 1 && $1 == want && $2 != "all" {
  print $2, $4, $5, $3, $6, $7, $8, $9
}' "$work/table.tsv" >"$work/layer.dat"
# anchor, budget, bits with MA, bits without MA, ratio
summary=$(awk -F '\t' -v want="$layer" '$1 == want && $2 == "all" { print $12, $13, $16, $18, $10 }' \
  "$work/table.tsv")
if [ ! -s "$work/layer.dat" ] || [ -z "$summary" ]; then
  die "DRAVInspect decides no enhancement layer \"$layer\" of \"$config\""
fi
set -- $summary
anchor=$1 budget=$2 with_ma=$3 without_ma=$4 ratio=$5

# Price / weight on a log scale, the range from the knapsack's own pictures; a candidate whose
# weight the halvings bring to 0 is always taken and goes to the top edge, one whose price they
# bring to 0 never is and goes to the bottom edge. The ninth column is where a shared picture
# stands below.
range=$(awk '$5 == 1 && $8 ~ /knapsack/ && $6 > 0 && $7 > 0 {
  r = $7 / $6; if (n++ == 0 || r < low) low = r; if (n == 1 || r > high) high = r
} END { if (!n) low = high = 1; print low / 4, high * 4 }' "$work/layer.dat")
set -- $range
low=$1 high=$2
awk -v low="$low" -v high="$high" '{
  print $0, $5 != 1 ? "-" : $8 == "free-to-drop" ? high : $8 == "costs-more-than-it-saves" ? low : $6 <= 0 ? high : $7 <= 0 ? low : $7 / $6
}' "$work/layer.dat" >"$work/pictures.dat"

shared=$(awk '$5 == 1' "$work/pictures.dat" | wc -l)
drops=$(awk '$4 == 1' "$work/pictures.dat" | wc -l)
last=$(awk '{ last = $1 } END { print last + 1 }' "$work/pictures.dat")
of="layer $layer of $(basename -- "$config")${labelled:+ with label $label}"
cat >"$work/plot.gp" <<'EOF'
# ARG1 the picture, ARG2 the folder of pictures.dat, ARG3 and ARG4 the titles, ARG5 the legend of
# the dropped pictures, ARG6 the legend's title below, ARG7 the last frame index + 1, ARG8 and ARG9
# the range of price / weight.
set terminal svg size 960,760 font "sans,12" background "white"
set output ARG1
data = ARG2 . "/pictures.dat"
set multiplot layout 2,1
set key below horizontal noenhanced
set grid ytics
set xrange [-1:real(ARG7)]
set logscale y
set xlabel "frame index"
set ylabel "bits (log scale)"
set title noenhanced ARG3
plot data using 1:($3 > 0 ? $3 : 1/0) with lines lw 1.5 lc rgb "#d95f02" title "without inter-layer prediction", \
     data using 1:($2 > 0 ? $2 : 1/0) with lines lw 1.5 lc rgb "#1b9e77" title "with inter-layer prediction", \
     data using 1:($4 == 1 && $3 > 0 ? $3 : 1/0) with points pt 7 ps 0.6 lc rgb "#7570b3" title ARG5
set yrange [real(ARG8):real(ARG9)]
set ylabel "bits saved below per extra bit (log scale)"
set title noenhanced ARG4
set key title ARG6
plot data using 1:(strcol(8) eq "chosen-by-knapsack" ? $9 : 1/0) with points pt 5 ps 0.6 lc rgb "#7570b3" notitle, \
     keyentry with points pt 5 ps 0.6 lc rgb "#7570b3" title "dropped: chosen by the knapsack", \
     data using 1:(strcol(8) eq "left-by-knapsack" ? $9 : 1/0) with points pt 4 ps 0.8 lc rgb "#1b9e77" notitle, \
     keyentry with points pt 4 ps 0.8 lc rgb "#1b9e77" title "kept: left by the knapsack", \
     data using 1:(strcol(8) eq "free-to-drop" ? $9 : 1/0) with points pt 9 ps 0.8 lc rgb "#7570b3" notitle, \
     keyentry with points pt 9 ps 0.8 lc rgb "#7570b3" title "dropped: free to drop, on the top edge", \
     data using 1:(strcol(8) eq "costs-more-than-it-saves" ? $9 : 1/0) with points pt 10 ps 0.8 lc rgb "#1b9e77" notitle, \
     keyentry with points pt 10 ps 0.8 lc rgb "#1b9e77" title "kept: costs more than it saves, on the bottom edge"
unset multiplot
EOF
draw "$output" "$work/plot.gp" "$work" "Bits per picture, $of" "Why, $of" \
  "dropped: $drops of the $shared pictures shared with layer $((layer - 1))" \
  "bits with MA $with_ma of $budget tolerated ($ratio x anchor $anchor), bits without MA $without_ma" \
  "$last" "$low" "$high"
echo "$output: layer $layer, $drops of $shared shared pictures drop inter-layer prediction;" \
  "bits with MA $with_ma of $budget tolerated, bits without MA $without_ma"
