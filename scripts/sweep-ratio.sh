#!/bin/sh
# Decides one layer for a range of its tolerable ratios and draws the trade-off to choose from:
# the layer's bits with MA and bits without MA, as percentages of its anchor, and the number of
# pictures that drop inter-layer prediction, per ratio; each later layer's bits with MA, which
# the sweep moves too; the ratios where DRAVAnalyser warns that a budget is too tight ringed.
# Each ratio is decided by DRAVInspect, the analyser's own code, on a copy of CONFIG in a scratch
# folder with the layer's ratio replaced: no decision list is written.
set -eu

here=$(dirname -- "$(readlink -f -- "$0")")
# The folder of the file that the plotting scripts share: this one in the source tree; an
# installation writes its own, relative to this script's.
shared_folder=@DRAV_SCRIPTS_SHARED@
case $shared_folder in @*) shared_folder=. ;; esac
. "$here/$shared_folder/plotting.sh"
synopsis="$prog CONFIG LAYER FROM TO STEP [OUTPUT.svg [LABEL]]"
# The most ratios a sweep runs: each is a run of DRAVInspect.
most=10000

if [ $# -eq 1 ] && { [ "$1" = --help ] || [ "$1" = --version ]; }; then
  answer "$1" <<EOF
usage: $synopsis

Decides enhancement layer LAYER of DRAVAnalyser's configuration CONFIG at every tolerable ratio
from FROM to TO in steps of STEP, with DRAVInspect (the analyser's own code, on a copy of CONFIG
in a scratch folder whose ratio of LAYER is replaced: no decision list is written), and draws the
outcome into OUTPUT.svg (default sweepLAYER.svg). With LABEL, the names of CONFIG are read with
the label, as "DRAVAnalyser CONFIG LABEL" reads them.

Prints one line per ratio: the ratio, with as many decimals as FROM and STEP have (two at
least); the layer's bits with MA and bits without MA in % of its anchor; the pictures that drop
inter-layer prediction; 1 where DRAVAnalyser warns that the budget is too tight, 0 where not;
then, for every later layer, its bits with MA in % of its own anchor and its too-tight mark, as
a sweep of LAYER moves them too. The picture draws the same, the too-tight ratios ringed.

FROM must be at least 1.0 (the smallest ratio DRAVAnalyser takes), TO at least FROM, STEP above
0, all of them finite, and the range at most $most ratios. Run it where you run DRAVAnalyser: the
names in CONFIG are relative to the current folder. Writes only OUTPUT, once the picture is whole
(an earlier OUTPUT stays as it was when anything fails); a line on standard error sums it up.
Needs gnuplot (Debian: gnuplot-nox) and DRAVInspect: the one that \$DRAVINSPECT names, else the
one installed beside this script, else the one on the PATH.

Status 0 when the picture is written; 1 when a program is missing, DRAVInspect decides no such
layer at a ratio, or gnuplot or the write fails; 2 for wrong arguments.

  --help     this text
  --version  the version
EOF
fi
if [ $# -lt 5 ] || [ $# -gt 7 ]; then
  usage_error "five to seven arguments, not $#"
fi
config=$1 layer=$2 from=$3 to=$4 step=$5
whole_number LAYER "$layer"
output=${6:-sweep$layer.svg}
labelled=${7+yes} label=${7:-}

# The ratios, written with the decimals of FROM and STEP (two at least, fifteen at most): each
# is what the copy of CONFIG holds and what the table and the picture show. A number with an
# exponent counts the decimals its value needs.
ratios=$(awk -v from="$from" -v to="$to" -v step="$step" -v most="$most" '
  function number(name, text) {
    if (text !~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/ || !(text + 0 < 1e308))
      fail(name " \"" text "\" is not a finite number")
    return text + 0
  }
  function decimals(text,   p, scaled) {
    if (text !~ /[eE]/) return index(text, ".") ? length(text) - index(text, ".") : 0
    for (p = 0; p < 15; p++) {
      scaled = (text + 0) * 10 ^ p
      if (scaled - int(scaled) < 1e-9 * (scaled < 1 ? 1 : scaled)) return p
    }
    return 15
  }
  function fail(text) { print text; exit 2 }
  BEGIN {
    f = number("FROM", from); t = number("TO", to); s = number("STEP", step)
    if (f < 1) fail("FROM " from " is below 1.0, the smallest tolerable ratio DRAVAnalyser takes")
    if (t < f) fail("TO " to " is below FROM " from)
    if (!(s > 0)) fail("STEP " step " is not above 0")
    count = (t - f) / s + 1e-9
    if (count >= most) fail("STEP " step " makes more than " most " ratios from " from " to " to)
    p = decimals(from) > decimals(step) ? decimals(from) : decimals(step)
    format = "%." (p < 2 ? 2 : p > 15 ? 15 : p) "f\n"
    for (i = 0; i <= count; i++) printf format, f + i * s
  }') || usage_error "$ratios"
find_programs
scratch

# summaries TABLE: the summary rows of the layer and of every layer after it, in order.
summaries() {
  awk -F '\t' -v want="$layer" '$2 == "all" && $1 >= want' "$1"
}
# Findings of DRAVInspect on the copy, naming the user's CONFIG in its place.
findings() {
  COPY="$work/sweep.cfg" CONFIG="$config" awk '{
    while ((at = index($0, ENVIRON["COPY"])) > 0)
      $0 = substr($0, 1, at - 1) ENVIRON["CONFIG"] substr($0, at + length(ENVIRON["COPY"]))
    print
  }' "$work/findings.txt" >&2
}
inspect_table "$config"
line=$(summaries "$work/table.tsv" | awk -F '\t' -v want="$layer" '$1 == want { print $11 }')
if [ -z "$line" ]; then
  die "DRAVInspect decides no enhancement layer \"$layer\" of \"$config\""
fi
later=$(summaries "$work/table.tsv" | awk -F '\t' -v want="$layer" '$1 > want' | wc -l)
# The later layers' own ratios, which the sweep leaves as they are.
later_ratios=$(summaries "$work/table.tsv" | awk -F '\t' -v want="$layer" '$1 > want { printf "%s%s", n++ ? " " : "", $10 }')

# The ratio is the first word of its line; the rest of the line is a comment. One row per ratio:
# the ratio, the layer's sums, dropped pictures and warning, then each later layer's bits with
# MA and warning.
for ratio in $ratios; do
  sed "${line}s/^[[:space:]]*[^[:space:]]*/$ratio/" "$config" >"$work/sweep.cfg"
  if ! (inspect_table "$work/sweep.cfg" "$work/findings.txt") 2>"$work/failure.txt" ||
    [ "$(summaries "$work/table.tsv" | wc -l)" -ne $((later + 1)) ]; then
    echo "$prog: at ratio $ratio of layer $layer, DRAVInspect stops before it has decided layers $layer to $((layer + later)) of \"$config\":" >&2
    findings
    exit 1
  fi
  dropped=$(awk -F '\t' -v want="$layer" '$1 == want && $3 == 1' "$work/table.tsv" | wc -l)
  summaries "$work/table.tsv" | awk -F '\t' -v ratio="$ratio" -v dropped="$dropped" '
    NR == 1 { printf "%s %s %s %d %d", ratio, $17, $19, dropped, $20 }
    NR > 1 { printf " %s %d", $17, $20 }
    END { print "" }'
done >"$work/sweep.dat"
cat "$work/sweep.dat"

cat >"$work/plot.gp" <<'EOF'
# ARG1 the picture, ARG2 the folder of sweep.dat, ARG3 the title, ARG4 the layer, ARG5 the later
# layers, ARG6 the decimals of the ratios, ARG7 the later layers' own ratios.
set terminal svg size 960,520 font "sans,12" background "white"
set output ARG1
data = ARG2 . "/sweep.dat"
layer = int(ARG4)
later = int(ARG5)
set title noenhanced ARG3
set key below horizontal noenhanced
set grid
set xlabel sprintf("tolerable ratio of layer %d", layer)
set format x sprintf("%%.%df", int(ARG6))
set ylabel "% of the anchor bits"
set y2label "pictures that drop inter-layer prediction"
set ytics nomirror
set y2tics
set y2range [0:*]
set offsets 0, 0, graph 0.05, graph 0.05
plot data using 1:2 with linespoints pt 7 ps 0.6 lw 1.5 lc rgb "#d95f02" title sprintf("bits with MA (layers 0 to %d together)", layer), \
     data using 1:3 with linespoints pt 5 ps 0.6 lw 1.5 lc rgb "#1b9e77" title sprintf("bits without MA (what layer %d needs)", layer), \
     data using 1:4 axes x1y2 with linespoints pt 9 ps 0.8 lw 1 lc rgb "#7570b3" title "dropped pictures", \
     for [k=1:later] data using 1:(column(4 + 2 * k)) with linespoints pt 13 ps 0.6 lw 1 dt 2 lc rgb word("#e6ab02 #a6761d #666666 #1f78b4 #b15928", k) \
       title sprintf("bits with MA of layers 0 to %d, at its ratio %s", layer + k, word(ARG7, k)), \
     for [k=0:later] data using 1:(column(5 + 2 * k) == 1 ? column(k == 0 ? 2 : 4 + 2 * k) : 1/0) with points pt 6 ps 1.6 lw 1.5 lc rgb "#e7298a" notitle, \
     keyentry with points pt 6 ps 1.6 lw 1.5 lc rgb "#e7298a" title "too tight: DRAVAnalyser warns that the budget is too tight"
EOF
decimals=$(awk 'NR == 1 { n = split($1, part, "."); print (n > 1 ? length(part[2]) : 0) }' "$work/sweep.dat")
draw "$output" "$work/plot.gp" "$work" \
  "Ratio sweep, layer $layer of $(basename -- "$config")${labelled:+ with label $label}" \
  "$layer" "$later" "$decimals" "$later_ratios"
echo "$output: layer $layer, $(wc -l <"$work/sweep.dat") ratios from $from to $to" >&2
