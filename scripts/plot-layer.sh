#!/bin/sh
# Draws one enhancement layer of a DRAVAnalyser run as an SVG picture: the layer's bits per
# picture with and without inter-layer prediction, and a mark on every picture that its decision
# list drops it for.
#
#   scripts/plot-layer.sh CONFIG LAYER [OUTPUT.svg]
#
# Run it where DRAVAnalyser ran: the names in CONFIG are relative to the current directory, and
# the layer's decision list must be there already. OUTPUT defaults to layerLAYER.svg. Needs
# gnuplot (Debian: gnuplot-nox) and awk.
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

# The values the analyser reads, as it reads them: the first token of a value line, where an empty
# line gives way to the next one. Prints: layers frames input-rate, then the lower layer's rate
# and the layer's rate, without-file, with-file and decision list.
settings=$(awk -v want="$layer" '
  { line[NR] = $0 }
  END {
    at = 1
    skip(); skip(); layers = value(); frames = value(); rate = value(); skip()
    for (k = 0; k < layers && k <= want; k++) {
      skip(); value(); fps[k] = value(); without[k] = value(); with[k] = value(); list[k] = value(); skip()
    }
    if (want < 1 || want >= layers || k <= want) { print "bad"; exit }
    print layers, frames, rate, fps[want - 1], fps[want], without[want], with[want], list[want]
  }
  function skip() { at++ }
  function value(  token) {
    while (at <= NR && line[at] ~ /^[ \t\r]*$/) at++
    split(line[at++], token)
    return token[1]
  }
' "$config")
set -- $settings
if [ "$1" = bad ]; then
  echo "$0: \"$config\" has no enhancement layer $layer (layers are numbered from 1)" >&2
  exit 1
fi
frames=$2 rate=$3 low_fps=$4 fps=$5 without=$6 with=$7 list=$8
for file in "$without" "$with" "$list"; do
  [ -r "$file" ] || {
    echo "$0: cannot read \"$file\" (run DRAVAnalyser \"$config\" here first)" >&2
    exit 1
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One row per picture: frame index, bits with, bits without, 1 when dropped. Missing values are 0,
# as the analyser reads a short file.
awk -v frames="$frames" -v step=$((rate / fps)) -v with_file="$with" -v list_file="$list" '
  FILENAME == list_file { dropped[$1 + 0] = 1; next }
  FILENAME == with_file { for (i = 1; i <= NF; i++) with_bits[n_with++] = $i; next }
  { for (i = 1; i <= NF; i++) without_bits[n_without++] = $i }
  END {
    for (k = 0; k * step < frames; k++)
      print k * step, with_bits[k] + 0, without_bits[k] + 0, (k * step in dropped) ? 1 : 0
  }
' "$list" "$with" "$without" >"$work/pictures.dat"

shared=$(awk -v low=$((rate / low_fps)) '$1 % low == 0' "$work/pictures.dat" | wc -l)
drops=$(awk '$4 == 1' "$work/pictures.dat" | wc -l)
cat >"$work/plot.gp" <<EOF
set terminal svg size 960,420 font "sans,12" background "white"
set output "$output"
set title noenhanced "Layer $layer of $(basename "$config"): $drops of its $shared pictures shared with layer $((layer - 1)) drop inter-layer prediction"
set xlabel "frame index"
set ylabel "bits"
set key below horizontal noenhanced
set grid ytics
set xrange [-1:$frames]
plot "$work/pictures.dat" using 1:3 with lines lw 1.5 lc rgb "#d95f02" title "without inter-layer prediction", \
     "$work/pictures.dat" using 1:2 with lines lw 1.5 lc rgb "#1b9e77" title "with inter-layer prediction", \
     "$work/pictures.dat" using 1:(\$4 == 1 ? \$3 : 1/0) with points pt 7 ps 0.6 lc rgb "#7570b3" title "dropped: coded without inter-layer prediction"
EOF
gnuplot "$work/plot.gp"
echo "$output: layer $layer, $drops pictures drop inter-layer prediction"
