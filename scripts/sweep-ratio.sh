#!/bin/sh
# Runs DRAVAnalyser for a range of tolerable ratios of one layer and draws the trade-off to
# choose from: the layer's bits with MA and bits without MA, as percentages of its anchor, and
# the number of pictures that drop inter-layer prediction, per ratio.
#
#   scripts/sweep-ratio.sh CONFIG LAYER FROM TO STEP [OUTPUT.svg]
#
# e.g. scripts/sweep-ratio.sh three_layers.cfg 1 1.00 1.20 0.01 sweep.svg. Run it where you run
# DRAVAnalyser (the names in CONFIG are relative to the current directory). Every run works in a
# scratch folder, with its own copy of the configuration and its own decision lists: your lists
# are never touched. Prints one line per ratio (ratio, bits with MA %, bits without MA %,
# dropped pictures) and draws OUTPUT (default sweepLAYER.svg) with gnuplot (Debian:
# gnuplot-nox). The analyser is DRAVAnalyser on the PATH, or the program that $DRAVANALYSER names.
set -eu

if [ $# -lt 5 ] || [ $# -gt 6 ]; then
  echo "usage: $0 CONFIG LAYER FROM TO STEP [OUTPUT.svg]" >&2
  exit 2
fi
config=$1 layer=$2 from=$3 to=$4 step=$5
output=${6:-sweep$layer.svg}
analyser=${DRAVANALYSER:-DRAVAnalyser}
command -v gnuplot >/dev/null || {
  echo "$0: gnuplot is missing (Debian package gnuplot-nox)" >&2
  exit 1
}
command -v "$analyser" >/dev/null || {
  echo "$0: cannot run \"$analyser\": put DRAVAnalyser on the PATH or name it in DRAVANALYSER" >&2
  exit 1
}
[ -r "$config" ] || {
  echo "$0: cannot read the configuration \"$config\"" >&2
  exit 1
}
ratios=$(awk -v from="$from" -v to="$to" -v step="$step" 'BEGIN {
  if (!(step > 0) || !(to >= from)) exit 1
  for (i = 0; i <= (to - from) / step + 1e-9; i++) printf "%.6g\n", from + i * step
}') || {
  echo "$0: FROM, TO and STEP must be numbers with FROM <= TO and STEP > 0" >&2
  exit 2
}
. "$(dirname "$0")/lib/configuration.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read_enhancement_layer "$config" "$layer" >"$work/config.txt" || exit 1

# A configuration of the same values with LAYER's ratio replaced, the bit count files named by
# their absolute paths and every decision list in the scratch folder.
write_configuration() {
  awk -v here="$PWD" -v scratch="$work" -v want="$layer" -v ratio="$1" '
    function absolute(name) { return name ~ /^\// ? name : here "/" name }
    $1 == "header" {
      print "sweep of the tolerable ratio of layer " want
      print "----"
      print $2; print $3; print $4
      print "----"
    }
    $1 == "layer" {
      print "layer " $2
      print ($2 == want ? ratio : $8)
      print $4; print absolute($5); print absolute($6); print scratch "/list" $2 ".txt"
      print "----"
    }
  ' "$work/config.txt" >"$work/sweep.cfg"
}

for ratio in $ratios; do
  write_configuration "$ratio"
  status=0
  "$analyser" "$work/sweep.cfg" >"$work/report.txt" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$0: DRAVAnalyser ended with status $status at ratio $ratio:" >&2
    cat "$work/report.txt" >&2
    exit 1
  fi
  awk -v want="$layer" -v ratio="$ratio" -v dropped="$(wc -l <"$work/list$layer.txt")" '
    $1 == "Layer" { here = ($3 == want) }
    here && /bits with MA\/anchor bits/ { with_ma = $NF }
    here && /bits without MA\/anchor bits/ { without_ma = $NF }
    END { sub(/%$/, "", with_ma); sub(/%$/, "", without_ma); print ratio, with_ma, without_ma, dropped }
  ' "$work/report.txt"
done >"$work/sweep.dat"
cat "$work/sweep.dat"

cat >"$work/plot.gp" <<EOF
set terminal svg size 960,480 font "sans,12" background "white"
set output "$output"
set title noenhanced "Layer $layer of $(basename "$config"): the trade-off per tolerable ratio"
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
     "$work/sweep.dat" using 1:4 axes x1y2 with linespoints pt 9 ps 0.8 lw 1 lc rgb "#7570b3" title "dropped pictures"
EOF
gnuplot "$work/plot.gp"
echo "$output: layer $layer, $(wc -l <"$work/sweep.dat") ratios from $from to $to" >&2
