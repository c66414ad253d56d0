#!/bin/sh
# A real scalable experiment in one command: VP9 spatial layers through libvpx, from the source
# clip to the decoded layers, with the bits DRAVAnalyser predicts against the bits the final
# encode takes.
#
#   examples/vp9-svc/run.sh [OPTIONS] RATIO [INPUT]
#
#   RATIO            the tolerated ratio of every enhancement layer (1.05: 5 % more bits)
#   INPUT            raw YUV 4:2:0 (its size with --size) or Y4M; default: ffmpeg's testsrc2
#   --frames N       frames to encode (default 60)
#   --size WxH       top layer's size (default 352x288)
#   --layers K       2 or 3 spatial layers (default 3)
#   --q LIST         quantizers, base layer first (default 44,40,36, or 44,40 for 2 layers)
#   --rate R         pictures per second (default 30)
#   --sweep LIST     ratios of the picture, separated by commas (default 1.00,1.02,1.05,1.10,1.20);
#                    "none" draws none
#   -o FOLDER        where everything goes (default vp9-svc-run); the run's own files in it are
#                    replaced
#
# Steps: encode with and without inter-layer prediction (DRAVEncodeVP9), write the configuration
# (the base layer's two files the same), check it (DRAVInspect), decide (DRAVAnalyser), encode
# again with the analyser's lists, decode every layer alone (vpxdec), compare the decoded top
# layer with the all-prediction decode (samplediff), print one table per enhancement layer:
# predicted against actual; then how far each layer's actual bits moved from what its pictures
# took in the first two encodes, what error resilience costs, and the picture of the sweep
# (gnuplot; without it, no picture). The programs come from the PATH, or from $DRAVENCODEVP9,
# $DRAVANALYSER, $DRAVINSPECT and $SAMPLEDIFF. Status 0 when every step ran, 1 otherwise,
# after a line "run.sh: what failed".
set -eu

me=run.sh
die() {
  echo "$me: $*" >&2
  exit 1
}
usage() {
  sed -n '6,18p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

here=$(cd "$(dirname "$0")" && pwd)
frames=60 size=352x288 layers=3 q= rate=30 sweep=1.00,1.02,1.05,1.10,1.20 folder=vp9-svc-run
while [ $# -gt 0 ]; do
  case $1 in
  --frames | --size | --layers | --q | --rate | --sweep | -o)
    [ $# -ge 2 ] || die "$1 needs a value"
    case $1 in
    --frames) frames=$2 ;; --size) size=$2 ;; --layers) layers=$2 ;; --q) q=$2 ;;
    --rate) rate=$2 ;; --sweep) sweep=$2 ;; -o) folder=$2 ;;
    esac
    shift 2
    ;;
  --help) usage ;;
  -*) die "unknown option \"$1\"" ;;
  *) break ;;
  esac
done
[ $# -ge 1 ] && [ $# -le 2 ] || usage
ratio=$1
input=${2:-}
case $layers in 2 | 3) ;; *) die "--layers \"$layers\": 2 or 3" ;; esac
[ -n "$q" ] || { [ "$layers" -eq 3 ] && q=44,40,36 || q=44,40; }
awk -v r="$ratio" 'BEGIN { exit !(r ~ /^[0-9]+(\.[0-9]+)?$/ && r >= 1) }' ||
  die "RATIO \"$ratio\": a number of at least 1.0, such as 1.05"
[ "$sweep" = none ] || echo "$sweep" | awk -F, '{ for (i = 1; i <= NF; i++) if (!($i ~ /^[0-9]+(\.[0-9]+)?$/ && $i >= 1)) exit 1 }' ||
  die "--sweep \"$sweep\": ratios of at least 1.0, separated by commas"

encoder=${DRAVENCODEVP9:-DRAVEncodeVP9}
analyser=${DRAVANALYSER:-DRAVAnalyser}
inspect=${DRAVINSPECT:-DRAVInspect}
samplediff=${SAMPLEDIFF:-samplediff}
for program in "$encoder" "$analyser" "$inspect" "$samplediff" vpxdec; do
  command -v "$program" >/dev/null || die "cannot run \"$program\": put it on the PATH (vpxdec: Debian package vpx-tools)"
done
if [ -n "$input" ]; then
  [ -f "$input" ] || die "input \"$input\" is no file"
  input=$(cd "$(dirname "$input")" && pwd)/$(basename "$input")
fi
mkdir -p "$folder" || die "cannot make the folder \"$folder\""
cd "$folder"

# The clip: the user's, or ffmpeg's test pattern.
if [ -z "$input" ]; then
  command -v ffmpeg >/dev/null || die "ffmpeg is missing (Debian package ffmpeg): give an INPUT"
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=$rate" -frames:v "$frames" \
    -pix_fmt yuv420p -f rawvideo clip.yuv || die "ffmpeg could not make the clip"
  input=clip.yuv
  source="testsrc2 (ffmpeg's lavfi)"
else
  source=$input
fi
common="--frames $frames --rate $rate --layers $layers --q $q"
head -c 10 "$input" | grep -q '^YUV4MPEG2' || common="--size $size $common"

# encode NAME ARGS...: the encoder's summary in NAME.summary.
encode() {
  name=$1
  shift
  # shellcheck disable=SC2086
  "$encoder" $common "$@" -o "$name" "$input" >"$name.summary" || die "DRAVEncodeVP9 $* -o $name failed"
}
encode with --ilp on
encode without --ilp off
top=$((layers - 1))
# list_options FOLDER: the --list options of every enhancement layer, for the analyser's lists
# in FOLDER (empty: here, or ending in a slash).
list_options() {
  layer=1
  while [ "$layer" -le "$top" ]; do
    printf ' --list %s' "$layer=$1l${layer}_decisions.txt"
    layer=$((layer + 1))
  done
}

# layer_size L: the width and height of layer L, from the summary.
layer_size() {
  awk -v layer="$1" '$1 == layer { print $2 }' with.summary
}

# config RATIO FILE: the configuration of the run; every layer at every frame.
config() {
  {
    echo "VP9 spatial layers of $source, written by run.sh"
    echo "----"
    echo "$layers          number of layers"
    echo "$frames          number of frames"
    echo "$rate          input frame rate"
    echo "----"
    echo "layer 0 (base): its two files are the same"
    echo "1.00"
    echo "$rate"
    echo "with_l0.txt"
    echo "with_l0.txt"
    echo "l0_decisions.txt"
    layer=1
    while [ "$layer" -le "$top" ]; do
      echo "----"
      echo "layer $layer"
      echo "$1"
      echo "$rate"
      echo "without_l$layer.txt"
      echo "with_l$layer.txt"
      echo "l${layer}_decisions.txt"
      layer=$((layer + 1))
    done
    echo "----"
  } >"$2"
}
config "$ratio" run.cfg
"$inspect" run.cfg >inspect.tsv 2>inspect.txt || {
  cat inspect.txt >&2
  die "DRAVInspect flags the configuration run.cfg (above)"
}
"$analyser" run.cfg >report.txt || die "DRAVAnalyser run.cfg ended with status $?: see report.txt"
# shellcheck disable=SC2046
encode final --ilp lists $(list_options "")

# Every layer decoded alone, of the final stream and of the all-prediction one.
decoded=
layer=0
while [ "$layer" -le "$top" ]; do
  for stream in final with; do
    vpxdec --svc-decode-layer="$layer" --i420 -o "${stream}_d$layer.yuv" "$stream.ivf" \
      >"${stream}_d$layer.log" 2>&1 || die "vpxdec could not decode layer $layer of $stream.ivf: $(cat "${stream}_d$layer.log")"
    [ ! -s "${stream}_d$layer.log" ] || die "vpxdec warned decoding layer $layer of $stream.ivf: $(cat "${stream}_d$layer.log")"
  done
  w=${size%x*}
  dims=$(layer_size "$layer")
  bytes=$(wc -c <"final_d$layer.yuv")
  pictures=$(awk -v b="$bytes" -v d="$dims" 'BEGIN { split(d, s, "x"); print b / (s[1] * s[2] * 1.5) }')
  [ "$pictures" = "$frames" ] || die "layer $layer of final.ivf decodes to $pictures pictures of $dims, not $frames"
  decoded="$decoded layer $layer: $pictures pictures of $dims;"
  layer=$((layer + 1))
done

# report_value LAYER TEXT: the number after "TEXT : " in the layer's block of the report.
report_value() {
  awk -v layer="$1" -v text="$2" -F ' : ' '
    $1 == " Layer" { inside = ($2 == layer) }
    inside && $1 == " " text { sub(/%$/, "", $2); print $2; exit }' report.txt
}
summary_value() {
  awk -v layer="$2" -v column="$3" '$1 == layer { print $column }' "$1.summary"
}

echo "clip: $source, $frames frames at $rate pictures per second"
echo "layers:$(layer=0; while [ "$layer" -le "$top" ]; do printf ' %s' "$(layer_size "$layer")"; layer=$((layer + 1)); done), quantizers $q, ratio $ratio"
echo
layer=1
while [ "$layer" -le "$top" ]; do
  anchor=$(report_value "$layer" "Anchor bits")
  dropped=$(wc -l <"l${layer}_decisions.txt")
  echo "layer $layer: $dropped of $frames pictures drop inter-layer prediction"
  printf '%-32s %22s %22s %11s\n' "" "predicted" "actual" "difference"
  printf '%-32s %22s\n' "anchor: layers 0..$layer, all predicting" "$anchor"
  for row in "layers 0..$layer|Theoretical bits with MA|6" "what a layer-$layer decoder needs|Theoretical bits without MA|7"; do
    what=${row%%|*} rest=${row#*|}
    text=${rest%|*} column=${rest#*|}
    predicted=$(report_value "$layer" "$text")
    actual=$(summary_value final "$layer" "$column")
    awk -v what="$what" -v p="$predicted" -v a="$actual" -v anchor="$anchor" 'BEGIN {
      printf "%-32s %12d (%6.2f%%) %12d (%6.2f%%) %+10.2f%%\n", what, p, 100 * p / anchor, a, 100 * a / anchor, 100 * (a - p) / p }'
  done
  echo
  layer=$((layer + 1))
done

# Each layer's actual bits against what its pictures took in the encodes with and without
# prediction, picture by picture, as the final encode used it: the base layer's references
# never change, so all it moves is the encoder's shared state.
echo "each layer's bits against its pictures in the first two encodes (as the final encode predicted):"
layer=0
while [ "$layer" -le "$top" ]; do
  if [ "$layer" -eq 0 ]; then
    paste with_l0.txt with_l0.txt final_l0.txt >drift_l0.txt
  else
    column=$layer
    awk -v c="$column" '{ print $c }' final_ilp.txt | paste without_l$layer.txt with_l$layer.txt final_l$layer.txt - |
      awk '{ print ($4 ? $2 : $1), $2, $3 }' >drift_l$layer.txt
  fi
  awk -v layer="$layer" '{ p += $1; a += $3; d += ($3 > $1 ? $3 - $1 : $1 - $3) }
    END { printf "  layer %d: %d bits against %d: %+.2f%%; per picture %.2f%% (sum of absolute differences)\n",
      layer, a, p, 100 * (a - p) / p, 100 * d / p }' "drift_l$layer.txt"
  layer=$((layer + 1))
done

# The decoded top layer against the all-prediction decode, where samplediff takes the size.
dims=$(layer_size "$top")
w=${dims%x*} h=${dims#*x}
if [ $((w % 16)) -eq 0 ] && [ $((h % 16)) -eq 0 ]; then
  "$samplediff" "$w" "$h" "final_d$top.yuv" "with_d$top.yuv" >samplediff.txt 2>samplediff.err ||
    die "samplediff could not compare the top layers: $(cat samplediff.err)"
  differing=$(wc -l <samplediff.txt)
  echo "top layer decoded against the all-prediction decode (samplediff): $differing of $((frames * w * h * 3 / 2)) samples differ"
else
  echo "top layer not compared: samplediff takes sizes of whole macroblocks, $dims is not"
fi
echo "every layer decodes alone (vpxdec --svc-decode-layer):$decoded"

encode resilience_off --ilp on --error-resilient off
with_bits=$(awk '/^stream:/ { print $5 }' with.summary)
off_bits=$(awk '/^stream:/ { print $5 }' resilience_off.summary)
awk -v a="$with_bits" -v b="$off_bits" 'BEGIN {
  printf "error resilience: the all-prediction stream takes %d bits, %d without it: %+.2f%%\n", a, b, 100 * (a - b) / b }'

# The sweep: the top layer decided and encoded at each ratio.
[ "$sweep" != none ] || exit 0
: >sweep.dat
for r in $(echo "$sweep" | tr , ' '); do
  mkdir -p "sweep_$r"
  config "$r" "sweep_$r/run.cfg"
  sed -i "s#^\\([a-z]*_l[0-9]\\.txt\\)\$#../\\1#; s#^\\(l[0-9]_decisions\\.txt\\)\$#sweep_$r/\\1#" "sweep_$r/run.cfg"
  (cd "sweep_$r" && sed "s#^sweep_$r/##" run.cfg >run2.cfg && mv run2.cfg run.cfg &&
    "$analyser" run.cfg >report.txt) || die "DRAVAnalyser failed at ratio $r: see sweep_$r/report.txt"
  # shellcheck disable=SC2046
  encode "sweep_$r/final" --ilp lists $(list_options "sweep_$r/")
  (cd "sweep_$r" && awk -v layer="$top" -v r="$r" -F ' : ' '
    $1 == " Layer" { inside = ($2 == layer) }
    inside && $1 == " Anchor bits" { anchor = $2 }
    inside && $1 == " Theoretical bits with MA" { pw = $2 }
    inside && $1 == " Theoretical bits without MA" { pn = $2 }
    END { print r, anchor, pw, pn }' report.txt) >"sweep_$r/predicted.txt"
  read -r _ anchor pw pn <"sweep_$r/predicted.txt"
  aw=$(summary_value "sweep_$r/final" "$top" 6)
  an=$(summary_value "sweep_$r/final" "$top" 7)
  awk -v r="$r" -v anchor="$anchor" -v pw="$pw" -v aw="$aw" -v pn="$pn" -v an="$an" 'BEGIN {
    printf "%s %.3f %.3f %.3f %.3f\n", r, 100 * pw / anchor, 100 * aw / anchor, 100 * pn / anchor, 100 * an / anchor }' >>sweep.dat
done
if ! command -v gnuplot >/dev/null; then
  echo "no picture: gnuplot is missing (Debian package gnuplot-nox); the sweep is in $folder/sweep.dat"
  exit 0
fi
gnuplot -c "$here/plot.gp" sweep.dat sweep.svg "Layer $top of $source: predicted against actual" ||
  die "gnuplot could not draw $folder/sweep.svg"
grep -q '<svg' sweep.svg || die "gnuplot wrote no picture into $folder/sweep.svg"
echo "picture: $folder/sweep.svg (layer $top, predicted against actual, ratios $sweep)"
