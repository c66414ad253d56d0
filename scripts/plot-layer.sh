#!/bin/sh
# Draws one enhancement layer of a DRAVAnalyser run as an SVG picture in two panels:
#  - above, the layer's bits per picture with and without inter-layer prediction, on a log scale
#    so that the ordinary pictures show beside the intra ones, and a mark on every picture that
#    its decision list drops prediction for;
#  - below, why: for every picture shared with the layer below, the bits it saves below per extra
#    bit it spends (price / weight), the dropped ones and those that keep prediction marked
#    differently, and in its title the bits the layer uses against the budget it tolerates.
#
#   scripts/plot-layer.sh CONFIG LAYER [OUTPUT.svg]
#
# Run it where DRAVAnalyser ran: the names in CONFIG are relative to the current directory, and
# the decision lists of this layer and the layers below must be there already. OUTPUT defaults to
# layerLAYER.svg. Needs gnuplot (Debian: gnuplot-nox) and awk.
set -eu

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 CONFIG LAYER [OUTPUT.svg]" >&2
  exit 2
fi
config=$1
layer=$2
output=${3:-layer$layer.svg}
command -v gnuplot >/dev/null || {
  echo "$0: gnuplot is missing (Debian package gnuplot-nox)" >&2
  exit 1
}
[ -r "$config" ] || {
  echo "$0: cannot read the configuration \"$config\"" >&2
  exit 1
}
. "$(dirname "$0")/lib/configuration.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read_enhancement_layer "$config" "$layer" >"$work/config.txt" || exit 1
# The files of layers 0 to LAYER, and the lists of layers 1 to LAYER, must be there.
awk -v want="$layer" '$1 == "layer" && $2 <= want { print $5; print $6; if ($2 > 0) print $7 }' \
  "$work/config.txt" | while read -r file; do
  [ -r "$file" ] || {
    echo "$0: cannot read \"$file\" (run DRAVAnalyser \"$config\" here first)" >&2
    exit 1
  }
done

# One row per picture of the layer: frame index, bits with, bits without, dropped (1/0), shared
# (1/0), weight and price (shared pictures only); a last row "sums": anchor, tolerated budget,
# bits with and without MA as the report adds them. Missing values are 0, as the analyser reads a
# short file. The layers below are carried forward as their lists decided them.
awk -v want="$layer" '
  $1 == "header" { frames = $3; rate = $4; next }
  $1 == "layer" && $2 <= want {
    k = $2; step[k] = rate / $4; ratio = $3
    read_bits($6, k, 0); read_bits($5, k, 1)
    if (k > 0) while ((getline line < $7) > 0) dropped[k, line + 0] = 1
  }
  function read_bits(file, k, slot,  n, line, i, token, count) {
    n = 0
    while ((getline line < file) > 0) {
      count = split(line, token)
      for (i = 1; i <= count; i++) bits[k, n++ * step[k], slot] = token[i] + 0
    }
    for (i = 0; i < frames; i += step[k]) {
      bits[k, i, slot] += 0
      if (slot == 0) anchor += bits[k, i, 0]
    }
  }
  function own(k, i) { return dropped[k, i] ? bits[k, i, 1] : bits[k, i, 0] }
  END {
    for (k = 1; k < want; k++)
      for (i = 0; i < frames; i += step[k - 1]) {
        mine = own(k, i)
        bits[k, i, 0] = mine + bits[k - 1, i, 0]
        bits[k, i, 1] = mine + (dropped[k, i] ? 0 : bits[k - 1, i, 1])
      }
    L = want
    for (i = 0; i < frames; i += step[L]) {
      shared = i % step[L - 1] == 0
      if (!shared) {
        with_ma += bits[L, i, 0]; without_ma += bits[L, i, 0]
        print i, bits[L, i, 0], bits[L, i, 1], 0, 0, "-", "-"
        continue
      }
      with_ma += own(L, i) + bits[L - 1, i, 0]
      without_ma += own(L, i) + (dropped[L, i] ? 0 : bits[L - 1, i, 1])
      weight = bits[L, i, 1] - bits[L, i, 0]
      print i, bits[L, i, 0], bits[L, i, 1], dropped[L, i] ? 1 : 0, 1, weight, bits[L - 1, i, 1] - weight
    }
    printf "sums %d %d %d %d %s\n", anchor, int(ratio * anchor + 0.5), with_ma, without_ma, ratio
  }
' "$work/config.txt" >"$work/rows.txt"
grep -v '^sums' "$work/rows.txt" >"$work/pictures.dat"
set -- $(sed -n 's/^sums //p' "$work/rows.txt")
anchor=$1 tolerated=$2 with_ma=$3 without_ma=$4 ratio=$5

# Price / weight on a log scale: a picture whose dropping costs nothing (weight 0 or less) sits
# on the top edge, one that saves nothing below (price 0 or less) on the bottom edge.
awk '$5 == 1 && $6 > 0 && $7 > 0 { print $7 / $6 }' "$work/pictures.dat" | sort -g >"$work/ratios"
low=$(head -n 1 "$work/ratios") high=$(tail -n 1 "$work/ratios")
low=$(awk -v v="${low:-1}" 'BEGIN { print v / 4 }') high=$(awk -v v="${high:-1}" 'BEGIN { print v * 4 }')
awk -v low="$low" -v high="$high" '$5 == 1 {
  value = $6 <= 0 ? high : ($7 <= 0 ? low : $7 / $6)
  print $1, value, $4
}' "$work/pictures.dat" >"$work/shared.dat"

shared=$(wc -l <"$work/shared.dat")
drops=$(awk '$3 == 1' "$work/shared.dat" | wc -l)
name=$(basename "$config")
cat >"$work/plot.gp" <<EOF
set terminal svg size 960,760 font "sans,12" background "white"
set output "$output"
set multiplot layout 2,1 title noenhanced "Layer $layer of $name: $drops of its $shared pictures shared with layer $((layer - 1)) drop inter-layer prediction"
set key below horizontal noenhanced
set grid ytics
set xrange [-1:$(awk '{ last = $1 } END { print last + 1 }' "$work/pictures.dat")]
set logscale y
set xlabel "frame index"
set ylabel "bits (log scale)"
set title "bits per picture"
plot "$work/pictures.dat" using 1:(\$3 > 0 ? \$3 : 1/0) with lines lw 1.5 lc rgb "#d95f02" title "without inter-layer prediction", \
     "$work/pictures.dat" using 1:(\$2 > 0 ? \$2 : 1/0) with lines lw 1.5 lc rgb "#1b9e77" title "with inter-layer prediction", \
     "$work/pictures.dat" using 1:(\$4 == 1 && \$3 > 0 ? \$3 : 1/0) with points pt 7 ps 0.6 lc rgb "#7570b3" title "dropped: coded without inter-layer prediction"
set yrange [$low:$high]
set ylabel "price / weight (log scale)"
set title noenhanced "why: bits saved below per extra bit; bits with MA $with_ma of $tolerated tolerated ($ratio x anchor $anchor), bits without MA $without_ma"
plot "$work/shared.dat" using 1:(\$3 == 1 ? \$2 : 1/0) with points pt 5 ps 0.6 lc rgb "#7570b3" title "dropped", \
     "$work/shared.dat" using 1:(\$3 == 0 ? \$2 : 1/0) with points pt 4 ps 0.8 lc rgb "#1b9e77" title "keeps inter-layer prediction"
unset multiplot
EOF
gnuplot "$work/plot.gp"
echo "$output: layer $layer, $drops of $shared shared pictures drop inter-layer prediction;" \
  "bits with MA $with_ma of $tolerated tolerated, bits without MA $without_ma"
