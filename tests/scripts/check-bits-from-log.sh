#!/bin/sh
# Tests of scripts/bits-from-log.py, each in a fresh folder.
#
#   check-bits-from-log.sh logs    SOURCE_DIR DRAVANALYSER WORK_DIR
#       One row per case on the hand-written logs of logs/ (hm in coding order with B-pictures,
#       two layers, an x265 csv with its columns moved, ffprobe packets with and without dts) and
#       on copies changed to show one fault or one boundary each: the numbers written, or the one
#       line of a refusal. Then writes that fail (a FIFO whose reader has gone, a closed standard
#       output), the warning of pts equal to dts, a million packets within 200 MB of address
#       space, the bound of a bit count against DRAVAnalyser's own, and the help.
#   check-bits-from-log.sh x265    SOURCE_DIR DRAVANALYSER WORK_DIR
#       A generated clip encoded by x265 with B-pictures, in an open GOP, in closed GOPs (the
#       POC restarts at every IDR) and all intra: the output is the csv's Bits column in frame
#       order, which is not the coding order of its rows. The closed GOP's csv cut short, without
#       its last row, and with a second encode appended: refused.
#   check-bits-from-log.sh ffprobe SOURCE_DIR DRAVANALYSER WORK_DIR
#       The clip encoded by ffmpeg's libx264 and libx265 into Matroska: the output is ffprobe's
#       packet sizes x 8 ordered by pts, which is not the order of the packets. x265's raw stream
#       copied into mp4, whose pts are its dts: the packets in their order, and the warning.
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

# clip FRAMES FFMPEG_ARGUMENT...: a clip of generated pictures of 352 x 288, the input of the
# real encodes.
clip() {
  frames=$1
  shift
  ffmpeg -v error -f lavfi -i testsrc2=size=352x288:rate=24 -frames:v "$frames" "$@"
}

# in_frame_order LOG WHAT PICTURES: the script's output for the log of the clip is expected.txt,
# the bits in frame order, which differ from coding_order.txt, the bits in the log's order; and
# nothing on standard error.
in_frame_order() {
  python3 "$script" "$1" >bits.txt 2>err.txt || fail "bits-from-log.py $1 failed: $(cat err.txt)"
  [ ! -s err.txt ] || fail "bits-from-log.py $1 says: $(cat err.txt)"
  [ "$(wc -l <expected.txt)" -eq "$3" ] || fail "$1 holds $(wc -l <expected.txt) pictures, not $3"
  if cmp -s expected.txt coding_order.txt; then fail "$1 is in frame order: no B-pictures"; fi
  same "$2" expected.txt bits.txt
  if cmp -s bits.txt coding_order.txt; then fail "the output for $1 is in coding order"; fi
}

# refused LOG WHAT TEXT: the script refuses LOG with the line TEXT, writing nothing.
refused() {
  status=0
  python3 "$script" "$1" >bits.txt 2>err.txt || status=$?
  printf '%s\n' "$3" >expected.txt
  [ "$status" -eq 1 ] || fail "$2: status $status, expected 1"
  [ ! -s bits.txt ] || fail "$2: a refusal wrote to standard output"
  same "$2" expected.txt err.txt
}

# x265_rows CSV: the picture rows of an x265 csv as "ENCODE_ORDER TYPE POC BITS", the columns
# found by name: the rows after the header that start with a number, up to the Summary.
x265_rows() {
  awk -F', *' '
    NR == 1 { for (i = 1; i <= NF; i++) column[$i] = i; next }
    /^Summary/ { exit }
    /^[0-9]/ { print $column["Encode Order"] + 0, $column["Type"], $column["POC"] + 0, $column["Bits"] + 0 }
  ' "$1"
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
  hm=$logs/hm-one-layer.log shm=$logs/shm-two-layers.log x265=$logs/x265-bits-before-poc.csv
  packets=$logs/ffprobe-packets.csv dts=$logs/ffprobe-packets-dts.csv
  # One row per case: the case, how the log enc.log is made (run by eval, with the helpers below),
  # the options, and either "out:" and the numbers written (one a line) or "err:" and the
  # refusal's line after "bits-from-log.py: enc.log: " (status 1, nothing on standard output).
  # pictures: the picture lines of the hm log alone, nine of them, POC 0 an I-SLICE.
  pictures() { grep '^POC' "$hm"; }
  # two_gops SED: the picture lines of the hm log, then again as SED changes them.
  two_gops() { pictures; pictures | sed "$1"; }
  # repeat TEXT N: TEXT N times over, without a line end.
  repeat() { awk -v text="$1" -v n="$2" 'BEGIN { while (n-- > 0) printf "%s", text }'; }
  # long_line FILE LINE N [after]: FILE with N characters x in place of its line LINE, or after
  # its text (an argument holds less than 128 KiB, so awk makes them).
  long_line() {
    awk -v at="$2" -v n="$3" -v after="${4:-}" 'NR == at {
      s = "x"; while (length(s) < n) s = s s
      $0 = (after == "after" ? $0 : "") substr(s, 1, n)
    } { print }' "$1"
  }
  while IFS='|' read -r name make options want; do
    [ -n "$name" ] || continue
    rm -f enc.log
    eval "$make"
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
      [ ! -s out.txt ] || fail "$name: a refusal wrote to standard output: $(head -c 200 out.txt)"
      same "$name" expected.txt err.txt
      ;;
    esac
  done <<EOF
an hm log in coding order with B-pictures|cp $hm enc.log||out:40000 2001 5002 2003 10004 2005 5006 2007 20008
the same with CRLF line ends and the format named|sed 's/\$/\r/' $hm >enc.log|--format hm|out:40000 2001 5002 2003 10004 2005 5006 2007 20008
layer 1 of a two-layer log with NAL unit types|cp $shm enc.log|--layer 1|out:12000 1101 3002 1103 6004
layer 0 of it|cp $shm enc.log|--layer 0|out:30000 1501 4002 1503 9004
lines without LId: are layer 0|sed 's/ LId:  0//' $shm >enc.log|--layer 0|out:30000 1501 4002 1503 9004
two layers without --layer|cp $shm enc.log||err:line 7: a picture of layer 1 after layer 0: the log holds layers 0, 1; choose one with --layer
a layer that is not in the log|cp $shm enc.log|--layer 2|err:no picture of layer 2: the log holds layers 0, 1
a layer of a log without LId:|cp $hm enc.log|--layer 1|err:no picture of layer 1: the log holds layer 0
a missing POC|sed '/^POC    5 /d' $hm >enc.log||err:POC 5 is missing between POC 4 (line 12) and POC 6 (line 16)
a missing POC 0|sed '/^POC    0 /d' $hm >enc.log||err:POC 0 is missing: the lowest is POC 1 (line 13)
a missing POC in the layer asked for|sed '/^POC    2 LId:  1/d' $shm >enc.log|--layer 1|err:POC 2 is missing between POC 1 (line 12) and POC 3 (line 14)
a duplicate POC|sed 's/^POC    7 /POC    5 /' $hm >enc.log||err:line 18: POC 5 is seen twice (first on line 17)
a POC twice in a row|sed 15p $hm >enc.log||err:line 16: POC 3 is seen twice (first on line 15)
a B-SLICE of POC 0 after POC 0: a POC twice, no restart|sed '10{p;s/I-SLICE/B-SLICE/}' $hm >enc.log||err:line 11: POC 0 is seen twice (first on line 10)
an I-SLICE of POC 0 after POC 0 restarts, as where every picture is an IDR|sed 10p $hm >enc.log||out:40000 40000 2001 5002 2003 10004 2005 5006 2007 20008
a broken number of bits|sed 's/ 5006 bits/ 50O6 bits/' $hm >enc.log||err:line 16: the number of bits "50O6" is not a whole number
a broken POC|sed 's/^POC    6 /POC   6a /' $hm >enc.log||err:line 16: the POC "6a" is not a whole number
a broken LId|sed '9s/LId:  1/LId: one/' $shm >enc.log|--layer 1|err:line 9: the LId "one" is not a whole number
a negative number of bits|sed 's/ 5006 bits/ -5006 bits/' $hm >enc.log||err:line 16: the number of bits "-5006" is negative
a negative POC|sed 's/^POC    6 /POC   -6 /' $hm >enc.log||err:line 16: the POC "-6" is negative
a negative LId|sed '9s/LId:  1/LId: -1/' $shm >enc.log|--layer 1|err:line 9: the LId "-1" is negative
the largest number of bits that DRAVAnalyser reads|sed 's/ 5006 bits/ 2147483647 bits/' $hm >enc.log||out:40000 2001 5002 2003 10004 2005 2147483647 2007 20008
one bit more|sed 's/ 5006 bits/ 2147483648 bits/' $hm >enc.log||err:line 16: the number of bits "2147483648" is beyond 2147483647, the largest bit count DRAVAnalyser reads (signed 32 bits)
a number of bits of 5000 digits|awk -v n="\$(repeat 9 5000)" 'NR == 16 { sub(/ 5006 bits/, " " n " bits") } { print }' $hm >enc.log||err:line 16: the number of bits "9999999999999999999999999999999999999999..." is beyond 2147483647, the largest bit count DRAVAnalyser reads (signed 32 bits)
a POC of 5000 digits|awk -v n="\$(repeat 9 5000)" 'NR == 16 { sub(/^POC    6 /, "POC " n " ") } { print }' $hm >enc.log||err:line 16: the POC "9999999999999999999999999999999999999999..." is beyond 9223372036854775807
a preamble line of 131072 characters|long_line $hm 3 131072 >enc.log||out:40000 2001 5002 2003 10004 2005 5006 2007 20008
a line of 131073 characters|long_line $hm 3 131073 >enc.log||err:line 3: longer than 131072 characters: no line of an encoder's log is
two closed GOPs: the POC restarts at an I-SLICE, and the second follows the first|two_gops 's/ bits/1 bits/' >enc.log||out:40000 2001 5002 2003 10004 2005 5006 2007 20008 400001 20011 50021 20031 100041 20051 50061 20071 200081
a POC missing from the second|two_gops '/^POC    5 /d' >enc.log||err:POC 5 is missing between POC 4 (line 12) and POC 6 (line 16)
a restart at a B-SLICE is a wrap|two_gops 's/I-SLICE/B-SLICE/' >enc.log||err:line 10: POC 0 follows POC 7: the count restarts or wraps here (POC 0 is on line 1) at a picture that is no IDR; give each sequence a log of its own
a restart at an IDR that the log names (VTM, SHM)|two_gops '' >gops.log && sed 's/( I-SLICE/( IDR_W_RADL, I-SLICE/; s/( B-SLICE/( TRAIL, B-SLICE/' gops.log >enc.log||out:40000 2001 5002 2003 10004 2005 5006 2007 20008 40000 2001 5002 2003 10004 2005 5006 2007 20008
a restart at a CRA is a wrap, though an I-SLICE|two_gops '' >gops.log && sed 's/( I-SLICE/( CRA, I-SLICE/; s/( B-SLICE/( TRAIL, B-SLICE/' gops.log >enc.log||err:line 10: POC 0 follows POC 7: the count restarts or wraps here (POC 0 is on line 1) at a picture that is no IDR; give each sequence a log of its own
a second encode's log after the SUMMARY|cat $hm $hm >enc.log||err:line 35: a picture line after the SUMMARY on line 21: the log of a second encode follows; give each encode a log of its own
a decoder's line, without bits|printf 'POC    0 TId: 0 ( I-SLICE, QP 32 ) [DT  0.010] [L0 ] [L1 ]\n' >enc.log||err:line 1: a line that starts with POC has no number of bits ("N bits")
an empty log|: >enc.log||err:the log is empty
a log of blank lines|printf '\n  \n\n' >enc.log|--format x265|err:the log is empty
an unknown format asked for|cp $hm enc.log|--format h265|err:unknown format "h265": hm, x265 or ffprobe
a log of no known format|printf 'frame 0: 5784 bytes\nframe 1: 1600 bytes\n' >enc.log||err:unknown format: no line is an hm picture line (POC ... bits), an x265 csv header (POC, Bits) or an ffprobe packet line (pts,dts,size); give --format
an x265 csv read as hm|cp $x265 enc.log|--format hm|err:no picture line (a line that starts with POC) in this hm log
a layer that is no number|cp $hm enc.log|--layer one|err:the --layer "one" is not a whole number
an hm log whose preamble holds a line like a packet|sed '3a 0,5784' $hm >enc.log||err:line 2: "HM software: Encoder Version [16.20] (in..." is not a packet line pts,dts,size, though line 4 is one: a list of ffprobe packets holds nothing else; give --format if this log is not one
the same log read as hm|sed '3a 0,5784' $hm >enc.log|--format hm|out:40000 2001 5002 2003 10004 2005 5006 2007 20008
an x265 csv with Bits before POC|cp $x265 enc.log||out:34424 4704 19616 3712 19368
an x265 csv whose first line looks like a packet|{ echo 0,5784; cat $x265; } >enc.log||err:line 2: "Encode Order, Type, Bits, QP, POC, Scene..." is not a packet line pts,dts,size, though line 1 is one: a list of ffprobe packets holds nothing else; give --format if this log is not one
an x265 csv with a row before its header|{ echo 0, I-SLICE, 1, 2, 0, 0; cat $x265; } >enc.log||err:line 1: a picture row before the header that names the columns POC and Bits
a broken Bits field|sed '3s/19616/19.6k/' $x265 >enc.log||err:line 3: the Bits "19.6k" is not a whole number
a negative Bits field|sed '3s/19616/-19616/' $x265 >enc.log||err:line 3: the Bits "-19616" is negative
a negative POC in a row|sed '3s/,    2, 0\$/,   -2, 0/' $x265 >enc.log||err:line 3: the POC "-2" is negative
a row that starts with a minus sign is no row: the next one's Encode Order says so|sed '3s/^1,/-1,/' $x265 >enc.log||err:line 4: Encode Order 2 where 1 comes next: a row is missing or repeated
a row longer than 131072 characters|long_line $x265 3 131072 after >enc.log||err:line 3: longer than 131072 characters: no line of an encoder's log is
a row without its POC field|sed '4s/, [^,]*, [^,]*\$//' $x265 >enc.log||err:line 4: 4 fields, too few for the column POC of the header on line 1
a row missing|sed 3d $x265 >enc.log||err:line 3: Encode Order 2 where 1 comes next: a row is missing or repeated
a row twice|sed 3p $x265 >enc.log||err:line 4: Encode Order 1 where 2 comes next: a row is missing or repeated
a csv cut after its last row|sed '/^\$/,\$d' $x265 >enc.log||err:no Summary counts the pictures after the last row (line 6): the csv was cut short, or x265 did not finish this encode
the last row lost, the Summary kept|sed 6d $x265 >enc.log||err:line 9: the Summary counts 5 pictures (I, P and B count) where the csv holds 4 rows: rows are missing or added
an x265 csv that a second encode was appended to|{ cat $x265; sed 1d $x265; } >enc.log||err:line 11: a picture row after the Summary on line 8: a second encode was appended to this csv; give each encode a new one
an x265 csv without its header|sed 1d $x265 >enc.log|--format x265|err:line 1: a picture row before the header that names the columns POC and Bits
ffprobe packets pts,size in decoding order|cp $packets enc.log||out:46272 12800 10344 23144
ffprobe packets pts,dts,size|cp $dts enc.log||out:46272 12800 10344 23144
negative pts are times like any other|sed 's/^/-/' $packets >enc.log||out:23144 10344 12800 46272
a missing packet|sed '/^83,/d' $packets >enc.log||err:no packet between pts 42 (line 3) and pts 125 (line 2): a step of 83 where the shortest is 42
a step of exactly 1.5 times the shortest|printf '0,100\n2,200\n5,300\n' >enc.log||out:800 1600 2400
a step just over 1.5 times the shortest|printf '0,100\n20,200\n51,300\n' >enc.log||err:no packet between pts 20 (line 2) and pts 51 (line 3): a step of 31 where the shortest is 20
a pts twice|sed 's/^83,/42,/' $packets >enc.log||err:line 4: pts 42 is seen twice (first on line 3)
a raw stream without pts|sed 's/^[0-9]*,/N\/A,/' $dts >enc.log||err:line 1: the pts is "N/A": a raw stream has no presentation times (--help tells which files have them)
a negative size|sed 's/^42,0,1600/42,0,-1600/' $dts >enc.log||err:line 3: the size "-1600" is negative
the largest packet that DRAVAnalyser can take|sed 's/^42,0,1600/42,0,268435455/' $dts >enc.log||out:46272 2147483640 10344 23144
one byte more|sed 's/^42,0,1600/42,0,268435456/' $dts >enc.log||err:line 3: the size "268435456" is beyond 268435455 bytes: its bits (x 8) pass 2147483647, the largest bit count DRAVAnalyser reads
packets with their flags|sed 's/\$/,K_/' $dts >enc.log|--format ffprobe|err:line 1: 4 fields where a packet line holds pts,dts,size (or pts,size)
a line that is no packet|sed '2a frame 2' $dts >enc.log||err:line 3: "frame 2" is not a packet line pts,dts,size, though line 1 is one: a list of ffprobe packets holds nothing else; give --format if this log is not one
the same with the format named|sed '2a frame 2' $dts >enc.log|--format ffprobe|err:line 3: "frame 2" is not a packet line pts,dts,size: a list of ffprobe packets holds nothing else
two files of packets one after the other|cat $packets $packets >enc.log||err:line 5: pts 0 follows pts 83: the count restarts or wraps here (pts 0 is on line 1); give each sequence a log of its own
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
  # A standard output that is closed is a write that fails: the bits, and the help.
  cp "$hm" enc.log
  for options in "enc.log" "--help"; do
    status=0
    # shellcheck disable=SC2086 # the options are words
    python3 "$script" $options >&- 2>err.txt || status=$?
    case $options in
    --help) what="bits-from-log.py: cannot write the help to standard output: Bad file descriptor" ;;
    *) what="bits-from-log.py: enc.log: cannot write the bits to standard output: Bad file descriptor" ;;
    esac
    printf '%s\n' "$what" >expected.txt
    [ "$status" -eq 1 ] || fail "$options with standard output closed: status $status, expected 1"
    same "$options with standard output closed" expected.txt err.txt
  done
  # Packets whose pts all equal their dts are written, in their order, with a warning.
  awk -F, '{ print $1 "," $1 "," $3 }' "$dts" >enc.log
  status=0
  python3 "$script" enc.log >out.txt 2>err.txt || status=$?
  printf '%s\n' 46272 12800 10344 23144 >expected.txt
  [ "$status" -eq 0 ] || fail "pts equal to dts: status $status, expected 0"
  same "pts equal to dts: the bits in the order of the pts" expected.txt out.txt
  printf '%s\n' "bits-from-log.py: enc.log: warning: every packet's pts equals its dts: that is frame order only for a stream without B-pictures; a raw stream copied into mp4 keeps its coding order (--help tells which files hold frame order)" >expected.txt
  same "pts equal to dts: the warning" expected.txt err.txt
  # A few bytes per picture: 1,000,000 packets in coding order (16 MB of log) within 200 MB of
  # address space, where a list of the lines alone would take more.
  awk 'BEGIN { for (g = 0; g < 1000000; g += 4) for (k = 0; k < 4; k++) {
    i = g + substr("3102", k + 1, 1); printf "%d,%d\n", 1001 * i, 1000 + i % 977 } }' >enc.log
  status=0
  (ulimit -v 200000 && exec python3 "$script" enc.log) >out.txt 2>err.txt || status=$?
  if [ "$status" -eq 0 ] && [ ! -s err.txt ] && [ "$(wc -l <out.txt)" -eq 1000000 ] &&
    awk '$1 != 8 * (1000 + (NR - 1) % 977) { exit 1 }' out.txt; then
    ok "1,000,000 packets in 200 MB of address space, in frame order"
  else
    fail "1,000,000 packets in 200 MB of address space: status $status, $(wc -l <out.txt) lines, $(head -c 300 err.txt)"
  fi
  # The bound is the analyser's: the largest count the script writes is read by DRAVAnalyser,
  # one more is refused by both. A run of one frame, whose layer 1 has that count without
  # inter-layer prediction; where the analyser cannot run (a cross build), not tried.
  if ! { "$analyser" >/dev/null 2>&1 || [ $? -eq 1 ]; }; then
    echo "skipped: $analyser cannot run on this host, for the bound of a bit count"
  else
    printf 'one frame\n---\n2\n1\n1\n---\nlayer 0\n1.0\n1\nl0.txt\nl0.txt\nl0_decisions.txt\n---\nlayer 1\n1.05\n1\nl1_without.txt\nl1_with.txt\nl1_decisions.txt\n---\n' >bound.cfg
    echo 1000 >l0.txt
    echo 500 >l1_with.txt
    for bits in 2147483647 2147483648; do
      printf 'POC    0 TId: 0 ( I-SLICE, nQP 32 QP 32 ) %s bits\n' "$bits" >enc.log
      status=0
      python3 "$script" enc.log >l1_without.txt 2>err.txt || status=$?
      [ -s l1_without.txt ] || echo "$bits" >l1_without.txt
      analyser_status=0
      "$analyser" bound.cfg >report.txt 2>analyser.txt || analyser_status=$?
      if [ "$bits" = 2147483647 ] && [ "$status" -eq 0 ] && [ "$analyser_status" -eq 0 ]; then
        ok "$bits bits: written by bits-from-log.py and read by DRAVAnalyser"
      elif [ "$bits" = 2147483648 ] && [ "$status" -eq 1 ] && [ "$analyser_status" -ne 0 ] &&
        grep -q "\"$bits\" is outside the 32-bit range" analyser.txt; then
        ok "$bits bits: refused by bits-from-log.py and by DRAVAnalyser"
      else
        fail "$bits bits: bits-from-log.py status $status ($(cat err.txt)), DRAVAnalyser status $analyser_status ($(cat analyser.txt))"
      fi
    done
  fi
  # The help names the three formats, the ffprobe command to run and what its bits measure, and
  # the route that gives frame-order pts.
  status=0
  python3 "$script" --help >help.txt 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "--help: status $status"
  for text in "  hm       " "  x265     x265 --csv FILE --csv-log-level 1" "  ffprobe  " \
    "ffprobe -v error -select_streams v:0 -show_entries packet=pts,dts,size -of csv=p=0 FILE" \
    "a container-level measure" "(ffmpeg -i IN -c:v libx265 OUT.mkv, or .mp4)"; do
    if grep -qF -- "$text" help.txt; then ok "--help holds \"$text\""; else
      fail "--help does not hold \"$text\""
    fi
  done
  ;;
x265)
  needs ffmpeg ffmpeg
  needs x265 x265
  clip 48 -pix_fmt yuv420p clip.y4m
  # An open GOP: the POC counts on across the intra pictures; the Bits column ordered by POC.
  x265 --log-level error --no-progress --input clip.y4m --frames 24 --bframes 3 --csv clip.csv \
    --csv-log-level 1 -o clip.hevc || fail "x265 failed"
  x265_rows clip.csv >rows.txt
  sort -n -k3,3 rows.txt | awk '{ print $4 }' >expected.txt
  awk '{ print $4 }' rows.txt >coding_order.txt
  in_frame_order clip.csv "the Bits column ordered by POC" 24
  echo "POC in coding order: $(awk '{ printf "%s ", $3 }' rows.txt)"

  # A closed GOP: the POC starts again from 0 at every IDR (Type I-SLICE). The pictures from an
  # IDR to the next are the same in coding and in frame order, so a picture's frame index is its
  # POC after the Encode Order of the IDR before it.
  x265 --log-level error --no-progress --input clip.y4m --no-open-gop --keyint 16 --bframes 3 \
    --csv closed.csv --csv-log-level 1 -o closed.hevc || fail "x265 failed"
  x265_rows closed.csv >rows.txt
  awk '$2 == "I-SLICE" { idr = $1 } { print idr + $3, $4 }' rows.txt | sort -n -k1,1 |
    awk '{ print $2 }' >expected.txt
  awk '{ print $4 }' rows.txt >coding_order.txt
  restarts=$(awk '$2 == "I-SLICE" && $3 == 0 && $1 > 0' rows.txt | wc -l)
  [ "$restarts" -ge 2 ] || fail "closed.csv restarts its POC $restarts times, not at every IDR"
  in_frame_order closed.csv "a closed GOP: each segment from an IDR ordered by its POC" 48
  echo "closed GOP, POC in coding order: $(awk '{ printf "%s ", $3 }' rows.txt)"

  # Every picture an IDR: the POC is 0 at each, and the pictures are in frame order.
  x265 --log-level error --no-progress --input clip.y4m --frames 6 --keyint 1 --csv intra.csv \
    --csv-log-level 1 -o intra.hevc || fail "x265 failed"
  x265_rows intra.csv >rows.txt
  awk '{ print $4 }' rows.txt >expected.txt
  [ "$(awk '$3 != 0' rows.txt | wc -l)" -eq 0 ] || fail "intra.csv holds a POC other than 0"
  python3 "$script" intra.csv >bits.txt 2>err.txt || fail "bits-from-log.py intra.csv failed: $(cat err.txt)"
  same "every picture an IDR: the Bits column as it stands" expected.txt bits.txt

  # The closed GOP's csv cut after its 39th row, as by an encode that stopped; and without its
  # last row.
  head -n 40 closed.csv >cut.csv
  refused cut.csv "a csv cut short" "bits-from-log.py: cut.csv: no Summary counts the pictures after the last row (line 40): the csv was cut short, or x265 did not finish this encode"
  summary=$(grep -n '^Summary' closed.csv | cut -d: -f1)
  sed "$((summary - 2))d" closed.csv >lost.csv
  refused lost.csv "a csv without its last row" "bits-from-log.py: lost.csv: line $((summary + 1)): the Summary counts 48 pictures (I, P and B count) where the csv holds 47 rows: rows are missing or added"
  # x265 appends the rows of a second encode to the csv, after the first's Summary.
  x265 --log-level error --no-progress --input clip.y4m --frames 8 --csv closed.csv \
    --csv-log-level 1 -o second.hevc || fail "x265 failed"
  refused closed.csv "a csv that a second encode was appended to" "bits-from-log.py: closed.csv: line $((summary + 3)): a picture row after the Summary on line $summary: a second encode was appended to this csv; give each encode a new one"
  ;;
ffprobe)
  needs ffmpeg ffmpeg
  needs ffprobe ffmpeg
  # packets FILE: the packets of FILE as the help says to list them, pts,dts,size; the sizes x 8
  # ordered by pts in expected.txt, in the list's order in coding_order.txt.
  packets() {
    ffprobe -v error -select_streams v:0 -show_entries packet=pts,dts,size -of csv=p=0 "$1" \
      >packets.csv || fail "ffprobe $1 failed"
    sort -t, -n -k1,1 packets.csv | awk -F, '{ print $3 * 8 }' >expected.txt
    awk -F, '{ print $3 * 8 }' packets.csv >coding_order.txt
  }
  for encoder in libx264 libx265; do
    if ! ffmpeg -hide_banner -encoders 2>/dev/null | grep -q " $encoder "; then
      echo "skipped: this ffmpeg has no $encoder encoder"
      continue
    fi
    # Matroska written by ffmpeg's own encoder: the pts are the encoder's, in frame order.
    case $encoder in
    libx264) clip 24 -c:v libx264 -bf 3 $encoder.mkv ;;
    *) clip 24 -c:v libx265 -x265-params log-level=error:bframes=3 $encoder.mkv ;;
    esac
    packets $encoder.mkv
    in_frame_order packets.csv "$encoder in Matroska: the packet sizes x 8 ordered by pts" 24
    echo "$encoder, pts in packet order: $(awk -F, '{ printf "%s ", $1 }' packets.csv)"
  done
  [ -f libx264.mkv ] || [ -f libx265.mkv ] || exit 77
  # x265's raw stream copied into mp4: the pts are the dts, in coding order. The bits come out
  # in that order, with the warning that says so.
  if command -v x265 >/dev/null; then
    clip 24 -pix_fmt yuv420p clip.y4m
    x265 --log-level error --no-progress --input clip.y4m --bframes 3 -o clip.hevc || fail "x265 failed"
    ffmpeg -v error -i clip.hevc -c copy remux.mp4 || fail "the remux failed"
    packets remux.mp4
    status=0
    python3 "$script" packets.csv >bits.txt 2>err.txt || status=$?
    [ "$status" -eq 0 ] || fail "the mp4 remux: status $status"
    same "the mp4 remux: the packets in their order" coding_order.txt bits.txt
    printf '%s\n' "bits-from-log.py: packets.csv: warning: every packet's pts equals its dts: that is frame order only for a stream without B-pictures; a raw stream copied into mp4 keeps its coding order (--help tells which files hold frame order)" >expected.txt
    same "the mp4 remux: the warning" expected.txt err.txt
  else
    echo "skipped: x265 is not installed (Debian package x265), for the mp4 remux"
  fi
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
           { printf "%d, B-SLICE, %4d, 32.00, %10d, 0\n", NR - 1, $1, $2 }
           END { printf "\nSummary\nCommand, I count, P count, B count\n\" --csv\", -, -, %d\n", NR }' \
        order.txt >"x265/$name.csv"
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
