#!/usr/bin/env bash
# samplediff benchmark against cat and GNU cmp on page-cached 1280x720 YUV 4:2:0 files.
#
#   bench/samplediff/run.sh            full run: 300 identical frames, 10 frames differing in every
#                                      byte, into a pipe and into a file; exits 1 when a goal is
#                                      missed
#   bench/samplediff/run.sh --smoke    small files, a few seconds: checks that the benchmark and
#                                      samplediff's results work, judges no goal
#
# Environment: SAMPLEDIFF=path of a built samplediff (else a Release build is made beside the
# files); BASELINE=path of an earlier samplediff to time beside it on the same files, for the
# goals "no slower than before"; BENCH_DIR=a folder to keep the files in and reuse on the next
# run (about 2.8 GB in a full run, two copies of the lines included; default: a fresh temporary
# folder, removed at the end).
set -euo pipefail

mode=full
case "${1:-}" in
--smoke) mode=smoke ;;
"") ;;
*)
  echo "usage: $0 [--smoke]" >&2
  exit 2
  ;;
esac

repo=$(cd "$(dirname "$0")/../.." && pwd)
if [ -n "${BENCH_DIR:-}" ]; then
  bench_dir=$BENCH_DIR
  mkdir -p "$bench_dir"
else
  bench_dir=$(mktemp -d /tmp/samplediff-bench.XXXXXX)
  trap 'rm -rf "$bench_dir"' EXIT
fi
width=1280 height=720
frame=$((width * height * 3 / 2))
if [ $mode = full ]; then
  same_frames=300 differ_frames=10 rounds=5 runs=2 warmup=1
else
  same_frames=16 differ_frames=1 rounds=1 runs=3 warmup=1
fi

for tool in hyperfine /usr/bin/time cmp tr; do
  if ! command -v $tool >/dev/null; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq hyperfine time diffutils >/dev/null
    fi
    command -v $tool >/dev/null || {
      echo "$tool is missing (Debian packages hyperfine, time, diffutils)" >&2
      exit 1
    }
  fi
done

if [ -z "${SAMPLEDIFF:-}" ]; then
  build=$bench_dir/build
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$repo" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DDRAV_BUILD_ANALYSER=OFF -DDRAV_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target samplediff >/dev/null
  SAMPLEDIFF=$build/src/tools/samplediff/samplediff
fi

# Fixtures: random frames; a copy for the identical pair, and every byte plus one (mod 256) for
# the pair that differs everywhere. Made again only when their size is not the one wanted.
cd "$bench_dir"
: >hyperfine.log
make_pair() { # name frames mapping
  local size=$(($2 * frame))
  if [ "$(stat -c %s "$1.test.yuv" 2>/dev/null || echo 0)" != $size ] ||
    [ "$(stat -c %s "$1.ref.yuv" 2>/dev/null || echo 0)" != $size ]; then
    head -c $size /dev/urandom >"$1.test.yuv"
    if [ "$3" = copy ]; then
      cp "$1.test.yuv" "$1.ref.yuv"
    else
      tr '\000-\377' '\001-\377\000' <"$1.test.yuv" >"$1.ref.yuv"
    fi
  fi
  cat "$1.test.yuv" "$1.ref.yuv" >/dev/null # into the page cache
}
make_pair same $same_frames copy
make_pair differ $differ_frames plus-one

sd() { "$SAMPLEDIFF" $width $height "$@"; }

# Results first: a fast wrong answer is no answer.
summary=$(sd same.test.yuv same.ref.yuv 2>&1 >/dev/null)
expected_summary="Files \"same.test.yuv\" and \"same.ref.yuv\" are identical ($same_frames frames)!"
[ "$(echo $summary)" = "$expected_summary" ] || {
  echo "unexpected summary: $summary" >&2
  exit 1
}
sd differ.test.yuv differ.ref.yuv >lines.txt
lines=$(wc -l <lines.txt)
[ "$lines" = $((differ_frames * frame)) ] || {
  echo "$lines mismatch lines, expected $((differ_frames * frame))" >&2
  exit 1
}
last_ref=$(tail -c 1 differ.ref.yuv | od -An -tu1 | tr -d ' ')
last_line=$(tail -n 1 lines.txt)
expected_last=$(printf "FRM=%4d COMP=V POS=(%4d,%4d) MB=%6d  ==>  test=%3d != ref=%3d" \
  $((differ_frames - 1)) $((height / 2 - 1)) $((width / 2 - 1)) $((height / 16 * width / 16 - 1)) \
  $(((last_ref + 255) % 256)) $last_ref)
[ "$last_line" = "$expected_last" ] || {
  echo "last line \"$last_line\", expected \"$expected_last\"" >&2
  exit 1
}
if [ -n "${BASELINE:-}" ]; then
  "$BASELINE" $width $height differ.test.yuv differ.ref.yuv | cmp -s - lines.txt || {
    echo "the baseline $BASELINE prints other lines" >&2
    exit 1
  }
fi

# Median wall times in seconds of several commands, one line each in NAME.medians. The commands
# take turns in rounds of a few runs each, so that a change of the machine's load over the run
# weighs on all of them alike; each one's figure is the median of its round medians. Output into
# a file goes to a new file on every run, as removing the last one is not the writer's cost.
time_commands() { # name prepare-command command...
  local name=$1 prepare=$2 round
  shift 2
  for round in $(seq $rounds); do
    hyperfine --style none --warmup $warmup --runs $runs --prepare "$prepare" \
      --export-csv "$bench_dir/$name.$round.csv" "$@" >/dev/null 2>>"$bench_dir/hyperfine.log"
  done
  awk -F, 'FNR > 1 { t[FNR - 1, ++n[FNR - 1]] = $4; if (FNR - 1 > rows) rows = FNR - 1 }
    END {
      for (r = 1; r <= rows; r++) {
        for (i = 1; i <= n[r]; i++) v[i] = t[r, i]
        for (i = 2; i <= n[r]; i++) for (k = i; k > 1 && v[k - 1] > v[k]; k--) {
          x = v[k]; v[k] = v[k - 1]; v[k - 1] = x
        }
        printf "%.4f\n", n[r] % 2 ? v[(n[r] + 1) / 2] : (v[n[r] / 2] + v[n[r] / 2 + 1]) / 2
      }
    }' "$bench_dir/$name".*.csv >"$bench_dir/$name.medians"
  rm -f "$bench_dir/$name".*.csv
}
median() { # name row
  sed -n "$2p" "$bench_dir/$1.medians"
}

echo "samplediff: $SAMPLEDIFF"
[ -n "${BASELINE:-}" ] && echo "baseline: $BASELINE"
echo "files: ${width}x${height}, identical $same_frames frames ($((same_frames * frame)) bytes" \
  "each), differing in every byte $differ_frames frames ($((differ_frames * frame)) lines)"

sd_cmd="'$SAMPLEDIFF' $width $height"
base_cmd="'${BASELINE:-}' $width $height"
time_commands same true "$sd_cmd same.test.yuv same.ref.yuv" \
  "cat same.test.yuv same.ref.yuv >/dev/null" "cmp same.test.yuv same.ref.yuv" \
  ${BASELINE:+"$base_cmd same.test.yuv same.ref.yuv"}
sd_same=$(median same 1) cat_same=$(median same 2) cmp_same=$(median same 3)
base_same=$(median same 4)
time_commands differ true "$sd_cmd differ.test.yuv differ.ref.yuv | wc -c" \
  "cmp -l differ.test.yuv differ.ref.yuv | wc -c" \
  ${BASELINE:+"$base_cmd differ.test.yuv differ.ref.yuv | wc -c"}
sd_differ=$(median differ 1) cmp_differ=$(median differ 2) base_differ=$(median differ 3)
time_commands file "rm -f $bench_dir/out.txt" "$sd_cmd differ.test.yuv differ.ref.yuv >out.txt" \
  "cat lines.txt >out.txt" ${BASELINE:+"$base_cmd differ.test.yuv differ.ref.yuv >out.txt"}
sd_file=$(median file 1) cat_file=$(median file 2) base_file=$(median file 3)
rm -f out.txt

rss_same=$(/usr/bin/time -f %M "$SAMPLEDIFF" $width $height same.test.yuv same.ref.yuv 2>&1 \
  >/dev/null | tail -n 1)
rss_differ=$( (/usr/bin/time -f %M "$SAMPLEDIFF" $width $height differ.test.yuv differ.ref.yuv |
  wc -c >/dev/null) 2>&1 | tail -n 1)
rss_file=$(/usr/bin/time -f %M "$SAMPLEDIFF" $width $height differ.test.yuv differ.ref.yuv 2>&1 \
  >out.txt | tail -n 1)
rm -f out.txt
rss_limit=$(((2 * frame + 4 * 1024 * 1024) / 1024))

missed=0
report() { # what value goal-text verdict(1 met)
  local verdict=met
  [ "$4" = 1 ] || {
    verdict=MISSED
    missed=1
  }
  [ $mode = smoke ] && verdict="(smoke: not judged)"
  printf "  %-64s %8s   goal %-8s %s\n" "$1" "$2" "$3" "$verdict"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
at_most() { awk -v v="$1" -v g="$2" 'BEGIN { exit !(v <= g) }' && echo 1 || echo 0; }
at_least() { awk -v v="$1" -v g="$2" 'BEGIN { exit !(v >= g) }' && echo 1 || echo 0; }

echo "median wall times (s): samplediff $sd_same, cat $cat_same, cmp $cmp_same (identical);" \
  "samplediff $sd_differ, cmp -l $cmp_differ (differing, each | wc -c);" \
  "samplediff $sd_file, cat of its lines $cat_file (differing, into a file)"
[ -n "${BASELINE:-}" ] && echo "baseline median wall times (s): $base_same (identical)," \
  "$base_differ (differing, | wc -c), $base_file (differing, into a file)"
r=$(ratio "$sd_same" "$cat_same")
report "identical: samplediff / cat a b >/dev/null" "$r" "<= 1.4" "$(at_most "$r" 1.4)"
r=$(ratio "$sd_same" "$cmp_same")
report "identical: samplediff / cmp a b" "$r" "<= 0.7" "$(at_most "$r" 0.7)"
r=$(ratio "$cmp_differ" "$sd_differ")
report "every byte differs: cmp -l | wc -c / samplediff | wc -c" "$r" ">= 5" "$(at_least "$r" 5)"
r=$(ratio "$sd_file" "$cat_file")
report "every byte differs, into a file: samplediff / cat of its lines" "$r" "<= 1.0" \
  "$(at_most "$r" 1.0)"
# "No slower than the baseline" allows 3 %: one samplediff timed against a copy of itself here
# comes out between 0.97 and 1.03.
if [ -n "${BASELINE:-}" ]; then
  r=$(ratio "$sd_same" "$base_same")
  report "identical: samplediff / baseline" "$r" "<= 1.03" "$(at_most "$r" 1.03)"
  r=$(ratio "$sd_differ" "$base_differ")
  report "every byte differs, | wc -c: samplediff / baseline" "$r" "<= 1.03" "$(at_most "$r" 1.03)"
  r=$(ratio "$sd_file" "$base_file")
  report "every byte differs, into a file: samplediff / baseline" "$r" "<= 1.03" \
    "$(at_most "$r" 1.03)"
fi
report "peak memory, identical (KiB)" "$rss_same" "<= $rss_limit" "$(at_most "$rss_same" $rss_limit)"
report "peak memory, every byte differs (KiB)" "$rss_differ" "<= $rss_limit" \
  "$(at_most "$rss_differ" $rss_limit)"
report "peak memory, every byte differs, into a file (KiB)" "$rss_file" "<= $rss_limit" \
  "$(at_most "$rss_file" $rss_limit)"

[ $mode = smoke ] || exit $missed
