#!/bin/sh
# Tests of DRAVEncodeVP9 on small clips that ffmpeg makes in each test's own folder: CIF (352x288)
# in 3 layers and QCIF (176x144, as Y4M) in 2.
#
#   check-encoder.sh identity   SOURCE_DIR ENCODER ANALYSER INSPECT SAMPLEDIFF WORK_DIR
#       The same command twice gives the same stream and files, byte for byte; empty lists give
#       the --ilp on stream, lists of every frame the --ilp off stream.
#   check-encoder.sh decode     ...
#       In every mode, vpxdec --svc-decode-layer=K decodes every frame of every layer K at its
#       size, with status 0 and not a word on standard error.
#   check-encoder.sh partition  ...
#       The bit count files are the layers' bytes x 8 of each superframe, as the superframe index
#       read by a reader of the test's own gives them, and add up to the stream's frame bytes
#       less the indices; the summary's bits are the files' sums.
#   check-encoder.sh prediction ...
#       OUT_ilp.txt is all 1 with --ilp on, all 0 with --ilp off, the lists' complement with
#       --ilp lists, and a list for layer 2 alone leaves layer 1's column all 1.
#   check-encoder.sh roundtrip  ...
#       DRAVAnalyser decides from an encode with and one without inter-layer prediction; the
#       encode with its lists used exactly what they say, and the summary's sums follow the
#       report's rule on the bits as coded.
#   check-encoder.sh experiment ...
#       examples/vp9-svc/run.sh on a 20-frame clip: status 0, each table's predicted bits the
#       report's and its actual bits the final encode's summary, the lists used, one point of
#       the sweep per ratio, every layer decoded.
#   check-encoder.sh refusals   ...
#       Each fault its one message naming the value, status 1, nothing on standard output, and
#       no output left behind (an earlier output unchanged); SIGTERM in the middle of an encode
#       leaves nothing of it either.
#
# Exits 77 (skipped), saying why, where DRAVEncodeVP9 was not built (no libvpx), or ffmpeg,
# vpxdec or python3 is missing.
set -eu

mode=$1
src=$(cd "$2" && pwd)
encoder=$3
analyser=$4
inspect=$5
samplediff=$6
work=$7

. "$src/tests/scripts/helpers.sh"

if [ "$encoder" = none ] || [ ! -x "$encoder" ]; then
  echo "skipped: DRAVEncodeVP9 is not built: libvpx 1.8 or later was not found when configuring (Debian: libvpx-dev)"
  exit 77
fi
needs ffmpeg ffmpeg
needs vpxdec vpx-tools
needs python3 python3
superframes="python3 $src/tests/encoder/superframes.py"

rm -rf "$work"
mkdir -p "$work"
cd "$work"
ffmpeg -v error -f lavfi -i testsrc2=size=352x288:rate=30 -frames:v 20 -pix_fmt yuv420p \
  -f rawvideo cif.yuv
ffmpeg -v error -f lavfi -i testsrc2=size=176x144:rate=30 -frames:v 40 -pix_fmt yuv420p \
  -f yuv4mpegpipe qcif.y4m
cif="--size 352x288 --frames 20 --layers 3 --q 44,40,36"
qcif="--frames 40 --layers 2 --q 40,36"

# encode NAME ARGS...: DRAVEncodeVP9 ARGS -o NAME, its summary in NAME.summary; fails the test
# when it does not end with status 0.
encode() {
  name=$1
  shift
  if "$encoder" "$@" -o "$name" >"$name.summary" 2>"$name.err"; then
    return 0
  fi
  fail "DRAVEncodeVP9 $* -o $name failed:"
  cat "$name.err" >&2
  finish
}

# same WHAT A B: files A and B are equal, byte for byte.
same() {
  if cmp -s "$2" "$3"; then ok "$1"; else fail "$1: $2 and $3 differ"; fi
}

# outputs NAME LAYERS: the files of one encode.
outputs() {
  echo "$1.ivf"
  layer=0
  while [ "$layer" -lt "$2" ]; do
    echo "$1_l$layer.txt"
    layer=$((layer + 1))
  done
  echo "$1_ilp.txt"
}

: >empty.txt
seq 0 19 >all20.txt
# Layer 1 drops every third picture, layer 2 the odd ones and the first.
awk 'BEGIN { for (i = 0; i < 20; i += 3) print i }' >l1.txt
awk 'BEGIN { print 0; for (i = 1; i < 20; i += 2) print i }' >l2.txt

case "$mode" in
identity)
  encode on1 $cif --ilp on cif.yuv
  encode on2 $cif --ilp on cif.yuv
  for file in $(outputs on1 3); do
    same "the same command twice gives the same $file" "$file" "on2${file#on1}"
  done
  same "the same command twice gives the same summary" on1.summary on2.summary
  encode off $cif --ilp off cif.yuv
  encode empty $cif --ilp lists --list 1=empty.txt --list 2=empty.txt cif.yuv
  encode full $cif --ilp lists --list 1=all20.txt --list 2=all20.txt cif.yuv
  for file in $(outputs on1 3); do
    same "empty lists give the --ilp on ${file#on1}" "$file" "empty${file#on1}"
    same "lists of every frame give the --ilp off ${file#on1}" "off${file#on1}" "full${file#on1}"
  done
  if cmp -s on1.ivf off.ivf; then fail "--ilp on and --ilp off gave the same stream"; fi
  encode qon $qcif --ilp on qcif.y4m
  encode qempty $qcif --ilp lists qcif.y4m
  same "Y4M, 2 layers: --ilp lists without a list gives the --ilp on stream" qon.ivf qempty.ivf
  ;;
decode)
  encode on $cif --ilp on cif.yuv
  encode off $cif --ilp off cif.yuv
  encode lists $cif --ilp lists --list 1=l1.txt --list 2=l2.txt cif.yuv
  encode qon $qcif --ilp on qcif.y4m
  encode qoff $qcif --ilp off qcif.y4m
  encode qlists $qcif --ilp lists --list 1=l2.txt qcif.y4m
  # stream FRAMES LAYER WIDTH HEIGHT
  for row in "on 20 0 88 72" "on 20 1 176 144" "on 20 2 352 288" \
    "off 20 0 88 72" "off 20 1 176 144" "off 20 2 352 288" \
    "lists 20 0 88 72" "lists 20 1 176 144" "lists 20 2 352 288" \
    "qon 40 0 88 72" "qon 40 1 176 144" "qoff 40 0 88 72" "qoff 40 1 176 144" \
    "qlists 40 0 88 72" "qlists 40 1 176 144"; do
    set -- $row
    status=0
    vpxdec --svc-decode-layer="$3" --i420 -o "$1_$3.yuv" "$1.ivf" >"$1_$3.out" 2>&1 || status=$?
    bytes=$(wc -c <"$1_$3.yuv")
    what="$1.ivf decoded up to layer $3"
    if [ "$status" -ne 0 ] || [ -s "$1_$3.out" ]; then
      fail "$what: status $status, vpxdec said: $(cat "$1_$3.out")"
    elif [ "$bytes" -ne $(($2 * $4 * $5 * 3 / 2)) ]; then
      fail "$what: $bytes bytes, not $2 frames of $4x$5"
    else
      ok "$what: $2 frames of $4x$5, no warning"
    fi
  done
  ;;
partition)
  encode lists $cif --ilp lists --list 1=l1.txt --list 2=l2.txt cif.yuv
  encode qlists $qcif --ilp lists --list 1=l2.txt qcif.y4m
  for row in "lists 3 20" "qlists 2 40"; do
    set -- $row
    $superframes "$1.ivf" >"$1.frames"
    frames=$(wc -l <"$1.frames")
    [ "$frames" -eq "$3" ] || fail "$1.ivf holds $frames frames, not $3"
    layer=0
    while [ "$layer" -lt "$2" ]; do
      awk -v column=$((layer + 3)) '{ print $column * 8 }' "$1.frames" >"$1.expected_l$layer"
      same "$1_l$layer.txt holds layer $layer's bytes x 8 of each superframe" \
        "$1.expected_l$layer" "$1_l$layer.txt"
      sum=$(awk '{ s += $1 } END { print s }' "$1_l$layer.txt")
      if awk -v layer=$layer -v sum="$sum" '$1 == layer && $4 == sum { found = 1 } END { exit !found }' \
        "$1.summary"; then
        ok "$1: the summary's bits of layer $layer are its file's sum, $sum"
      else
        fail "$1: the summary's bits of layer $layer are not $sum:$(cat "$1.summary")"
      fi
      layer=$((layer + 1))
    done
    files=$(cat $(outputs "$1" "$2" | grep '_l[0-9]') | awk '{ s += $1 } END { print s }')
    stream=$(awk '{ s += ($1 - $2) * 8 } END { print s }' "$1.frames")
    ivf=$(($(wc -c <"$1.ivf") - 32 - 12 * $3))
    total=$(awk '{ s += $1 } END { print s }' "$1.frames")
    if [ "$files" -eq "$stream" ] && [ "$ivf" -eq "$total" ]; then
      ok "$1: the bit files add up to the stream's frame bytes x 8 less the superframe indices, $files"
    else
      fail "$1: the bit files add up to $files bits, the frames less their indices to $stream ($ivf frame bytes in the file, $total in the frames)"
    fi
  done
  ;;
prediction)
  encode on $cif --ilp on cif.yuv
  encode off $cif --ilp off cif.yuv
  encode lists $cif --ilp lists --list 1=l1.txt --list 2=l2.txt cif.yuv
  encode l2 $cif --ilp lists --list 2=l2.txt cif.yuv
  # expected LIST1 LIST2: a line per frame, 0 where a list names the frame, 1 elsewhere.
  expected() {
    awk -v frames=20 'FILENAME == ARGV[1] { a[$1] = 1 } FILENAME == ARGV[2] { b[$1] = 1 }
      END { for (i = 0; i < frames; i++) print (i in a) ? 0 : 1, (i in b) ? 0 : 1 }' "$1" "$2"
  }
  expected empty.txt empty.txt >on.expected
  expected all20.txt all20.txt >off.expected
  expected l1.txt l2.txt >lists.expected
  expected empty.txt l2.txt >l2.expected
  same "--ilp on: every picture predicted from the layer below" on.expected on_ilp.txt
  same "--ilp off: no picture did" off.expected off_ilp.txt
  same "--ilp lists: OUT_ilp.txt is the complement of the lists, layer by layer" lists.expected lists_ilp.txt
  same "a list for layer 2 alone leaves layer 1's column all 1" l2.expected l2_ilp.txt
  if [ -s lists.err ]; then fail "the encoder used other references than asked: $(cat lists.err)"; fi
  awk '$1 == 1 && $5 == 13 { found = 1 } END { exit !found }' lists.summary ||
    fail "the summary does not count 13 of layer 1's 20 pictures predicted from below:$(cat lists.summary)"
  ;;
roundtrip)
  encode on $cif --ilp on cif.yuv
  encode off $cif --ilp off cif.yuv
  cat >run.cfg <<EOF
VP9 spatial layers of testsrc2
----
3          layers
20         frames
30         input frame rate
----
layer 0
1.00
30
on_l0.txt
on_l0.txt
l0_decisions.txt
----
layer 1
1.05
30
off_l1.txt
on_l1.txt
l1_decisions.txt
----
layer 2
1.05
30
off_l2.txt
on_l2.txt
l2_decisions.txt
----
EOF
  "$analyser" run.cfg >report.txt || fail "DRAVAnalyser run.cfg ended with status $?"
  encode final $cif --ilp lists --list 1=l1_decisions.txt --list 2=l2_decisions.txt cif.yuv
  awk 'FILENAME == ARGV[1] { a[$1] = 1 } FILENAME == ARGV[2] { b[$1] = 1 }
    END { for (i = 0; i < 20; i++) print (i in a) ? 0 : 1, (i in b) ? 0 : 1 }' \
    l1_decisions.txt l2_decisions.txt >final.expected
  same "the analyser's lists are what the final encode used" final.expected final_ilp.txt
  [ "$(cat l1_decisions.txt l2_decisions.txt | wc -l)" -gt 0 ] ||
    fail "the analyser dropped no picture: the round trip shows nothing"
  # The report's rule on the final bits: a layer-L picture needs its own bits and, where it
  # predicts from below, what the picture below needs; layers 0..L add up.
  paste final_l0.txt final_l1.txt final_l2.txt final_ilp.txt | awk '
    { n0 = $1; n1 = $2 + ($4 ? n0 : 0); n2 = $3 + ($5 ? n1 : 0)
      t1 += $1 + $2; t2 += $1 + $2 + $3; need1 += n1; need2 += n2 }
    END { print 1, t1, need1; print 2, t2, need2 }' >final.sums
  awk '$1 ~ /^[12]$/ { print $1, $6, $7 }' final.summary >final.summary.sums
  same "the summary's bits of layers 0 to L and bits needed follow the report's rule" \
    final.sums final.summary.sums
  ;;
experiment)
  status=0
  DRAVENCODEVP9=$encoder DRAVANALYSER=$analyser DRAVINSPECT=$inspect SAMPLEDIFF=$samplediff \
    sh "$src/examples/vp9-svc/run.sh" --frames 20 --sweep 1.00,1.01,1.05 -o run 1.01 >run.out 2>run.err ||
    status=$?
  if [ "$status" -ne 0 ]; then
    fail "run.sh ended with status $status: $(cat run.err)"
    finish
  fi
  [ ! -s run.err ] || fail "run.sh wrote on standard error: $(cat run.err)"
  for layer in 1 2; do
    # The table's rows: "layers 0..L" and "what a layer-L decoder needs", predicted then actual.
    awk -v layer=$layer '$1 == "layer" && $2 == layer ":" { inside = 1; next } /^$/ { inside = 0 }
      inside { gsub(/\( *[0-9.]+%\)/, "") }
      inside && /^layers 0\.\./ { print "with", $3, $4 } inside && /^what a layer/ { print "needs", $6, $7 }' \
      run.out >table$layer.txt
    awk -v layer=$layer -F ' : ' '$1 == " Layer" { inside = ($2 == layer) }
      inside && $1 == " Theoretical bits with MA" { w = $2 } inside && $1 == " Theoretical bits without MA" { n = $2 }
      END { print "with", w; print "needs", n }' run/report.txt >report$layer.txt
    awk -v layer=$layer '$1 == layer { print "with", $6; print "needs", $7 }' run/final.summary >summary$layer.txt
    awk '{ print $1, $2 }' table$layer.txt >predicted$layer.txt
    awk '{ print $1, $3 }' table$layer.txt >actual$layer.txt
    same "layer $layer's predicted bits are the report's" report$layer.txt predicted$layer.txt
    same "layer $layer's actual bits are the final encode's" summary$layer.txt actual$layer.txt
  done
  awk 'FILENAME == ARGV[1] { a[$1] = 1 } FILENAME == ARGV[2] { b[$1] = 1 }
    END { for (i = 0; i < 20; i++) print (i in a) ? 0 : 1, (i in b) ? 0 : 1 }' \
    run/l1_decisions.txt run/l2_decisions.txt >run.expected
  same "the final encode used the analyser's lists" run.expected run/final_ilp.txt
  [ "$(wc -l <run/sweep.dat)" -eq 3 ] || fail "the sweep has $(wc -l <run/sweep.dat) points, not 3"
  grep -q '^every layer decodes alone (vpxdec --svc-decode-layer): layer 0: 20 pictures of 88x72; layer 1: 20 pictures of 176x144; layer 2: 20 pictures of 352x288;$' run.out ||
    fail "run.sh does not say that every layer decoded alone: $(cat run.out)"
  grep -q '^error resilience: the all-prediction stream takes [0-9]* bits, [0-9]* without it: +[0-9.]*%$' run.out ||
    fail "run.sh does not say what error resilience costs: $(cat run.out)"
  if command -v gnuplot >/dev/null; then
    points=$(grep -c "xlink:href='#gpPt6' transform" run/sweep.svg || true)
    [ "$points" -eq 4 ] || fail "sweep.svg has $points points of the predicted bits, not 3 and the legend's"
  fi
  ok "run.sh ran the whole experiment"
  ;;
refusals)
  # One row per fault: name | arguments | the message on standard error. Each runs in a folder
  # of its own, whose earlier out.ivf must stay as it was.
  ffmpeg -v error -f lavfi -i testsrc2=size=176x144:rate=30 -frames:v 2 -pix_fmt yuv422p \
    -f yuv4mpegpipe q422.y4m
  printf '4\nx3\n' >word.txt
  printf '1\n5\n20\n' >beyond.txt
  printf -- '-1\n' >negative.txt
  printf '5\n3\n' >unordered.txt
  mkdir folder.txt
  while IFS='|' read -r name arguments message; do
    [ -n "$name" ] || continue
    rm -rf case
    mkdir case
    cp cif.yuv q422.y4m word.txt beyond.txt negative.txt unordered.txt l1.txt case/
    mkdir case/folder.txt
    echo "earlier stream" >case/out.ivf
    before=$(cd case && ls -A)
    status=0
    (cd case && eval "\"$encoder\" $arguments" >../stdout 2>../stderr) || status=$?
    after=$(cd case && ls -A)
    if [ "$status" -ne 1 ]; then
      fail "$name: status $status, not 1"
    elif [ "$(cat stderr)" != "DRAVEncodeVP9: $message" ]; then
      fail "$name: standard error is \"$(cat stderr)\", not \"DRAVEncodeVP9: $message\""
    elif [ -s stdout ]; then
      fail "$name: something on standard output: $(cat stdout)"
    elif [ "$before" != "$after" ] || [ "$(cat case/out.ivf)" != "earlier stream" ]; then
      fail "$name: the folder changed: $(echo "$after" | tr '\n' ' ')"
    else
      ok "$name"
    fi
  done <<'EOF'
a missing input|--size 352x288 --frames 20 --layers 3 --q 44,40,36 --ilp on -o out none.yuv|input "none.yuv": cannot open: No such file or directory
a short input, its last frames written first and then removed|--size 352x288 --frames 21 --layers 3 --q 44,40,36 --ilp on -o out cif.yuv|input "cif.yuv" ends after 20 whole frames of 352x288 (152064 bytes each); --frames asks for 21
a raw input without its size|--frames 20 --layers 3 --q 44,40,36 --ilp on -o out cif.yuv|input "cif.yuv" is raw YUV: --size WxH gives its picture size
a size that 3 layers cannot halve|--size 356x288 --frames 1 --layers 3 --q 44,40,36 --ilp on -o out cif.yuv|input "cif.yuv": size 356x288 cannot be halved into 3 layers: width and height must be multiples of 8, so that every layer has whole, even sides
a size that 2 layers cannot halve|--size 352x290 --frames 1 --layers 2 --q 44,40 --ilp on -o out cif.yuv|input "cif.yuv": size 352x290 cannot be halved into 2 layers: width and height must be multiples of 4, so that every layer has whole, even sides
a Y4M input of 4:2:2|--frames 2 --layers 2 --q 44,40 --ilp on -o out q422.y4m|input "q422.y4m": Y4M colour space "C422" is not 8-bit 4:2:0 (C420, C420jpeg, C420mpeg2 or C420paldv)
a list that cannot be opened|--size 352x288 --frames 20 --layers 3 --q 44,40,36 --ilp lists --list 1=none.txt -o out cif.yuv|decision list "none.txt": cannot open: No such file or directory
a folder for a list|--size 352x288 --frames 20 --layers 3 --q 44,40,36 --ilp lists --list 1=folder.txt -o out cif.yuv|decision list "folder.txt", value 1 on line 1: cannot read: Is a directory
a list with a word|--size 352x288 --frames 20 --layers 3 --q 44,40,36 --ilp lists --list 1=word.txt -o out cif.yuv|decision list "word.txt", value 2 on line 2: "x3" is no decimal integer
a list index beyond the frames|--size 352x288 --frames 20 --layers 3 --q 44,40,36 --ilp lists --list 2=beyond.txt -o out cif.yuv|decision list "beyond.txt", value 3: frame index 20 is not one of the 20 frames encoded (0 to 19)
a negative list index|--size 352x288 --frames 20 --layers 3 --q 44,40,36 --ilp lists --list 2=negative.txt -o out cif.yuv|decision list "negative.txt", value 1 on line 1: frame index -1 is not 0 to 16777215
a list out of order|--size 352x288 --frames 20 --layers 3 --q 44,40,36 --ilp lists --list 1=unordered.txt -o out cif.yuv|decision list "unordered.txt", value 2 on line 2: frame index 3 is not above 5, the one before
a list for a layer above the top|--size 352x288 --frames 20 --layers 2 --q 44,40 --ilp lists --list 2=l1.txt -o out cif.yuv|--list "2=l1.txt": no such enhancement layer: the layers above the base are 1 to K-1
a list without --ilp lists|--size 352x288 --frames 20 --layers 3 --q 44,40,36 --ilp on --list 1=l1.txt -o out cif.yuv|--list "1=l1.txt": decision lists need --ilp lists
two lists for one layer|--size 352x288 --frames 20 --layers 3 --q 44,40,36 --ilp lists --list 1=l1.txt --list 1=l1.txt -o out cif.yuv|--list "1=l1.txt": a second list for the same layer
a quantizer above 63|--size 352x288 --frames 20 --layers 3 --q 44,64,36 --ilp on -o out cif.yuv|--q "44,64,36": quantizer 64 of layer 1 is outside 0 to 63
a quantizer that is no number|--size 352x288 --frames 20 --layers 3 --q 44,-1,36 --ilp on -o out cif.yuv|--q "44,-1,36": not 2 or 3 quantizers from 0 to 63, separated by commas
too few quantizers|--size 352x288 --frames 20 --layers 3 --q 44,40 --ilp on -o out cif.yuv|--q gives 2 quantizers for 3 layers: one per layer, the base layer first
one layer|--size 352x288 --frames 20 --layers 1 --q 44 --ilp on -o out cif.yuv|--layers "1": not 2 or 3 spatial layers
no frames|--size 352x288 --frames 0 --layers 2 --q 44,40 --ilp on -o out cif.yuv|--frames "0": not a frame count from 1 to 16777216
an unknown inter-layer prediction mode|--size 352x288 --frames 20 --layers 2 --q 44,40 --ilp sometimes -o out cif.yuv|--ilp "sometimes": not on, off or lists
an unknown option|--size 352x288 --frames 20 --layers 2 --q 44,40 --ilp on --threads 4 -o out cif.yuv|unknown option "--threads" (DRAVEncodeVP9 --help lists them)
an option without its value|--size 352x288 --frames 20 --layers 2 --q 44,40 --ilp on cif.yuv -o|-o needs a value
an output folder that does not exist|--size 352x288 --frames 20 --layers 2 --q 44,40 --ilp on -o nowhere/out cif.yuv|output "nowhere/out.ivf": cannot create a new file in "nowhere": No such file or directory
EOF
  # SIGTERM while the encoder waits for its second frame, its new files made: they go, and the
  # signal ends the run.
  rm -rf case
  mkdir case
  mkfifo case/clip.yuv
  echo "earlier stream" >case/out.ivf
  (head -c 152064 cif.yuv && sleep 10) >case/clip.yuv &
  feeder=$!
  "$encoder" $cif --ilp on -o case/out case/clip.yuv >stdout 2>stderr &
  pid=$!
  sleep 1
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  kill "$feeder" 2>/dev/null || true
  left=$(cd case && ls -A | tr '\n' ' ')
  if [ "$status" -ne 143 ]; then
    fail "SIGTERM during the encode: status $status, not 143 (ended by the signal)"
  elif [ "$left" != "clip.yuv out.ivf " ] || [ "$(cat case/out.ivf)" != "earlier stream" ]; then
    fail "SIGTERM during the encode left: $left"
  else
    ok "SIGTERM during the encode removes the new files and keeps the earlier output"
  fi
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
finish
