#!/bin/sh
# Tests of scripts/bits-from-log.py, each in a fresh folder.
#
#   check-bits-from-log.sh logs    SOURCE_DIR DRAVANALYSER WORK_DIR
#       One row per case on the hand-written logs of logs/ (hm in coding order with B-pictures,
#       two layers, an x265 csv with its columns moved, ffprobe packets) and on copies changed to
#       show one fault each: the numbers written, or the one line of a refusal; and a write to a
#       FIFO whose reader has gone.
#   check-bits-from-log.sh x265    SOURCE_DIR DRAVANALYSER WORK_DIR
#       A generated clip encoded by x265 with B-pictures: the output is the csv's Bits column
#       ordered by POC, which is not the coding order of its rows.
#   check-bits-from-log.sh ffprobe SOURCE_DIR DRAVANALYSER WORK_DIR
#       The clip encoded by ffmpeg's libx264 into Matroska: the output is ffprobe's packet sizes
#       x 8 ordered by pts, which is not the order of the packets.
#   check-bits-from-log.sh example SOURCE_DIR DRAVANALYSER WORK_DIR
#       The example's bit count files written as logs of each format in a coding order, read
#       back: the same files and the same DRAVAnalyser report.
#
# Exits 77 (skipped) where python3, x265, ffmpeg or its libx264 is missing, or the analyser
# cannot run here.
set -eu

mode=$1
src=$(cd "$2" && pwd)
analyser=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
work=$4
script=$src/scripts/bits-from-log.py
logs=$src/tests/scripts/logs

. "$(dirname "$0")/helpers.sh"

needs python3 python3
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# same WHAT EXPECTED ACTUAL: the two files are equal; the values show side by side otherwise.
same() {
  if cmp -s "$2" "$3"; then ok "$1"; else
    fail "$1: expected | got:"
    paste "$2" "$3" >&2
  fi
}

# A clip of 24 generated pictures of 352 x 288, the input of both real encodes.
clip() {
  ffmpeg -v error -f lavfi -i testsrc2=size=352x288:rate=24 -frames:v 24 "$@"
}

# in_frame_order LOG WHAT: the script's output for the log of the clip is expected.txt, the bits
# in frame order, which differ from coding_order.txt, the bits in the log's order.
in_frame_order() {
  python3 "$script" "$1" >bits.txt || fail "bits-from-log.py $1 failed"
  [ "$(wc -l <expected.txt)" -eq 24 ] || fail "$1 holds $(wc -l <expected.txt) pictures, not 24"
  if cmp -s expected.txt coding_order.txt; then fail "$1 is in frame order: no B-pictures"; fi
  same "$2" expected.txt bits.txt
  if cmp -s bits.txt coding_order.txt; then fail "the output for $1 is in coding order"; fi
}

# coding_order: the values of a bit count file (any layout) as "POC BITS" lines in a coding
# order with B-pictures: picture 0 first, then of each four the last, the second, the first and
# the third (an anchor before the pictures it bounds).
coding_order() {
  awk '
    { for (i = 1; i <= NF; i++) bits[n++] = $i }
    END {
      if (n > 0) print 0, bits[0]
      for (g = 1; g < n; g += 4)
        for (k = 0; k < 4; k++) {
          poc = g + substr("3102", k + 1, 1)
          if (poc < n) print poc, bits[poc]
        }
    }
  ' "$1"
}

case "$mode" in
logs)
  # One row per case: the case, how the log enc.log is made, the options, and either "out:" and
  # the numbers written (one a line) or "err:" and the refusal's line after "bits-from-log.py:
  # enc.log: " (status 1, nothing on standard output).
  while IFS='|' read -r name make options want; do
    [ -n "$name" ] || continue
    rm -f enc.log
    sh -c "$make"
    status=0
    # shellcheck disable=SC2086 # the options are words
    python3 "$script" $options enc.log >out.txt 2>err.txt || status=$?
    case $want in
    out:*)
      # shellcheck disable=SC2086 # one number a line
      printf '%s\n' ${want#out:} >expected.txt
      if [ "$status" -ne 0 ] || [ -s err.txt ]; then fail "$name: status $status, $(cat err.txt)"; fi
      same "$name" expected.txt out.txt
      ;;
    err:*)
      printf 'bits-from-log.py: enc.log: %s\n' "${want#err:}" >expected.txt
      [ "$status" -eq 1 ] || fail "$name: status $status, expected 1"
      [ ! -s out.txt ] || fail "$name: a refusal wrote to standard output: $(cat out.txt)"
      same "$name" expected.txt err.txt
      ;;
    esac
  done <<EOF
an hm log in coding order with B-pictures|cp $logs/hm-one-layer.log enc.log||out:40000 2001 5002 2003 10004 2005 5006 2007 20008
the same with CRLF line ends and the format named|sed 's/\$/\r/' $logs/hm-one-layer.log >enc.log|--format hm|out:40000 2001 5002 2003 10004 2005 5006 2007 20008
layer 1 of a two-layer log with NAL unit types|cp $logs/shm-two-layers.log enc.log|--layer 1|out:12000 1101 3002 1103 6004
layer 0 of it|cp $logs/shm-two-layers.log enc.log|--layer 0|out:30000 1501 4002 1503 9004
lines without LId: are layer 0|sed 's/ LId:  0//' $logs/shm-two-layers.log >enc.log|--layer 0|out:30000 1501 4002 1503 9004
two layers without --layer|cp $logs/shm-two-layers.log enc.log||err:line 7: a picture of layer 1 after layer 0: the log holds layers 0, 1; choose one with --layer
a layer that is not in the log|cp $logs/shm-two-layers.log enc.log|--layer 2|err:no picture of layer 2: the log holds layers 0, 1
a layer of a log without LId:|cp $logs/hm-one-layer.log enc.log|--layer 1|err:no picture of layer 1: the log holds layer 0
a missing POC|sed '/^POC    5 /d' $logs/hm-one-layer.log >enc.log||err:POC 5 is missing between POC 4 (line 12) and POC 6 (line 16)
a missing POC 0|sed '/^POC    0 /d' $logs/hm-one-layer.log >enc.log||err:POC 0 is missing: the lowest is POC 1 (line 13)
a missing POC in the layer asked for|sed '/^POC    2 LId:  1/d' $logs/shm-two-layers.log >enc.log|--layer 1|err:POC 2 is missing between POC 1 (line 12) and POC 3 (line 14)
a duplicate POC|sed 's/^POC    7 /POC    5 /' $logs/hm-one-layer.log >enc.log||err:line 18: POC 5 is seen twice (first on line 17)
a broken number of bits|sed 's/ 5006 bits/ 50O6 bits/' $logs/hm-one-layer.log >enc.log||err:line 16: the number of bits "50O6" is not a whole number
a broken POC|sed 's/^POC    6 /POC   6a /' $logs/hm-one-layer.log >enc.log||err:line 16: the POC "6a" is not a whole number
a broken LId|sed '9s/LId:  1/LId: one/' $logs/shm-two-layers.log >enc.log|--layer 1|err:line 9: the LId "one" is not a whole number
a decoder's line, without bits|printf 'POC    0 TId: 0 ( I-SLICE, QP 32 ) [DT  0.010] [L0 ] [L1 ]\n' >enc.log||err:line 1: a line that starts with POC has no number of bits ("N bits")
a log of two sequences|cat $logs/hm-one-layer.log $logs/hm-one-layer.log >enc.log||err:line 35: POC 0 follows POC 7: the count restarts or wraps here (POC 0 is on line 10); give each sequence a log of its own
an empty log|: >enc.log||err:the log is empty
a log of blank lines|printf '\n  \n\n' >enc.log|--format x265|err:the log is empty
an unknown format asked for|cp $logs/hm-one-layer.log enc.log|--format h265|err:unknown format "h265": hm, x265 or ffprobe
a log of no known format|printf 'frame 0: 5784 bytes\nframe 1: 1600 bytes\n' >enc.log||err:unknown format: no line is an hm picture line (POC ... bits), an x265 csv header (POC, Bits) or an ffprobe packet line (pts,size); give --format
an x265 csv read as hm|cp $logs/x265-bits-before-poc.csv enc.log|--format hm|err:no picture line (a line that starts with POC) in this hm log
a layer that is no number|cp $logs/hm-one-layer.log enc.log|--layer one|err:the --layer "one" is not a whole number
an x265 csv with Bits before POC|cp $logs/x265-bits-before-poc.csv enc.log||out:34424 4704 19616 3712 19368
an x265 csv that a second encode was appended to|{ cat $logs/x265-bits-before-poc.csv; sed 1d $logs/x265-bits-before-poc.csv; } >enc.log||err:line 11: POC 0 follows POC 3: the count restarts or wraps here (POC 0 is on line 2); give each sequence a log of its own
a broken Bits field|sed '3s/19616/19.6k/' $logs/x265-bits-before-poc.csv >enc.log||err:line 3: the Bits "19.6k" is not a whole number
a row without its POC field|sed '4s/, [^,]*, [^,]*\$//' $logs/x265-bits-before-poc.csv >enc.log||err:line 4: 4 fields, too few for the columns POC and Bits of the header on line 1
an x265 csv without its header|sed 1d $logs/x265-bits-before-poc.csv >enc.log|--format x265|err:line 1: a picture row before the header that names the columns POC and Bits
ffprobe packets in decoding order|cp $logs/ffprobe-packets.csv enc.log||out:46272 12800 10344 23144
a missing packet|sed '/^83,/d' $logs/ffprobe-packets.csv >enc.log||err:no packet between pts 42 (line 3) and pts 125 (line 2): a step of 83 where the shortest is 42
a pts twice|sed 's/^83,/42,/' $logs/ffprobe-packets.csv >enc.log||err:line 4: pts 42 is seen twice (first on line 3)
a raw stream without pts|sed 's/^[0-9]*,/N\/A,/' $logs/ffprobe-packets.csv >enc.log||err:line 1: the pts "N/A" is not a whole number
packets with their flags|sed 's/\$/,K_/' $logs/ffprobe-packets.csv >enc.log|--format ffprobe|err:line 1: 3 fields where a packet line holds two, pts,size
two files of packets one after the other|cat $logs/ffprobe-packets.csv $logs/ffprobe-packets.csv >enc.log||err:line 5: pts 0 follows pts 83: the count restarts or wraps here (pts 0 is on line 1); give each sequence a log of its own
EOF
  # A write that fails is said, not taken for success: a FIFO here whose reader goes at once,
  # and more bits than a pipe holds, so the write cannot end before it goes.
  awk 'BEGIN { for (i = 0; i < 20000; i++) print i * 1001 ",1000" }' >enc.log
  mkfifo fifo
  (exec 3<fifo) &
  status=0
  python3 "$script" enc.log >fifo 2>err.txt || status=$?
  wait
  printf 'bits-from-log.py: enc.log: cannot write the bits to standard output: Broken pipe\n' \
    >expected.txt
  [ "$status" -eq 1 ] || fail "a failed write: status $status, expected 1"
  same "a failed write" expected.txt err.txt
  # The help names the three formats, the ffprobe command to run and what its bits measure.
  status=0
  python3 "$script" --help >help.txt 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "--help: status $status"
  for text in "  hm       " "  x265     x265 --csv FILE --csv-log-level 1" "  ffprobe  " \
    "ffprobe -v error -select_streams v:0 -show_entries packet=pts,size -of csv=p=0 FILE" \
    "a container-level measure"; do
    if grep -qF -- "$text" help.txt; then ok "--help holds \"$text\""; else
      fail "--help does not hold \"$text\""
    fi
  done
  ;;
x265)
  needs ffmpeg ffmpeg
  needs x265 x265
  clip -pix_fmt yuv420p clip.y4m
  x265 --log-level error --no-progress --input clip.y4m --bframes 3 --csv clip.csv --csv-log-level 1 \
    -o clip.hevc || fail "x265 failed"
  # The picture rows: those after the header that start with a number; POC and Bits by name.
  awk -F', *' '
    NR == 1 { for (i = 1; i <= NF; i++) column[$i] = i; next }
    /^[0-9]/ { print $column["POC"] + 0, $column["Bits"] + 0 }
  ' clip.csv >rows.txt
  sort -n -k1,1 rows.txt | awk '{ print $2 }' >expected.txt
  awk '{ print $2 }' rows.txt >coding_order.txt
  in_frame_order clip.csv "the Bits column ordered by POC"
  echo "POC in coding order: $(awk '{ printf "%s ", $1 }' rows.txt)"
  ;;
ffprobe)
  needs ffmpeg ffmpeg
  needs ffprobe ffmpeg
  ffmpeg -hide_banner -encoders 2>/dev/null | grep -q libx264 || {
    echo "skipped: this ffmpeg has no libx264 encoder"
    exit 77
  }
  clip -c:v libx264 -bf 3 clip.mkv
  ffprobe -v error -select_streams v:0 -show_entries packet=pts,size -of csv=p=0 clip.mkv \
    >packets.csv || fail "ffprobe failed"
  sort -t, -n -k1,1 packets.csv | awk -F, '{ print $2 * 8 }' >expected.txt
  awk -F, '{ print $2 * 8 }' packets.csv >coding_order.txt
  in_frame_order packets.csv "the packet sizes x 8 ordered by pts"
  echo "pts in packet order: $(awk -F, '{ printf "%s ", $1 }' packets.csv)"
  ;;
example)
  mkdir -p examples/bits hm x265 ffprobe
  cp "$src/examples/three_layers.cfg" examples/
  cp "$src"/examples/bits/l[0-9]_with*_ilp.txt examples/bits/
  (cd examples && "$analyser" three_layers.cfg >../report.txt) || {
    echo "skipped: $analyser cannot run on this host"
    exit 77
  }
  for kind in with without; do
    # One hm log per kind holding the three layers: each picture line with its LId:, the
    # layers' lines interleaved as a multi-layer encoder writes them.
    for layer in 0 1 2; do
      coding_order "examples/bits/l${layer}_${kind}_ilp.txt" | awk -v layer=$layer '
        { printf "%d %d POC %4d LId: %2d TId: 0 ( B-SLICE, nQP 32 QP 32 ) %10d bits [Y 38.0 dB]\n",
                 NR, layer, $1, layer, $2 }'
    done | sort -n -k1,1 -k2,2 | cut -d' ' -f3- >"hm/$kind.log"
    for layer in 0 1 2; do
      name=l${layer}_${kind}_ilp
      coding_order "examples/bits/$name.txt" >order.txt
      awk 'BEGIN { print "Encode Order, Type, POC, QP, Bits, Scenecut" }
           { printf "%d, B-SLICE, %4d, 32.00, %10d, 0\n", NR - 1, $1, $2 }' order.txt >"x265/$name.csv"
      # Packets count whole bytes: the bits rounded down to a multiple of 8 are what comes back.
      awk '{ printf "%d,%d\n", $1 * 1001, int($2 / 8) }' order.txt >"ffprobe/$name.csv"
      awk '{ for (i = 1; i <= NF; i++) print int($i / 8) * 8 }' "examples/bits/$name.txt" \
        >"ffprobe/$name.expected"
    done
  done
  for form in hm x265 ffprobe; do
    rm -rf run
    mkdir -p run/bits
    cp examples/three_layers.cfg run/
    for kind in with without; do
      for layer in 0 1 2; do
        name=l${layer}_${kind}_ilp
        case $form in
        hm) python3 "$script" --layer $layer "hm/$kind.log" ;;
        *) python3 "$script" "$form/$name.csv" ;;
        esac >"run/bits/$name.txt" || fail "$form: bits-from-log.py for $name failed"
      done
    done
    if [ "$form" = ffprobe ]; then
      # The report to match is the one of the example rounded to whole bytes.
      for name in run/bits/*.txt; do
        same "ffprobe: $(basename "$name") is the example's in whole bytes" \
          "ffprobe/$(basename "$name" .txt).expected" "$name"
        cp "ffprobe/$(basename "$name" .txt).expected" "examples/bits/$(basename "$name")"
      done
      (cd examples && "$analyser" three_layers.cfg >../report.txt)
    else
      for name in run/bits/*.txt; do
        # The shipped files hold ten values a line; one a line here.
        tr -s ' ' '\n' <"examples/bits/$(basename "$name")" | grep . >expected.txt
        same "$form: $(basename "$name") holds the example's values" expected.txt "$name"
      done
    fi
    (cd run && "$analyser" three_layers.cfg >../run-report.txt) || fail "$form: DRAVAnalyser failed"
    same "$form: the report of the rebuilt files" report.txt run-report.txt
    for layer in 1 2; do
      same "$form: the decision list of layer $layer" "examples/l${layer}_decisions.txt" \
        "run/l${layer}_decisions.txt"
    done
  done
  ;;
*)
  echo "usage: $0 logs|x265|ffprobe|example SOURCE_DIR DRAVANALYSER WORK_DIR" >&2
  exit 2
  ;;
esac

finish
