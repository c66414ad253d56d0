# What the two plotting scripts share, sourced by each after it has set $here, its own folder:
# their name and version, finding gnuplot and DRAVInspect, and a picture that takes the place of
# the output only once gnuplot has written it whole.

prog=${0##*/}
# The project's version: an installation writes it in; from the source tree, the one that the top
# CMakeLists.txt gives the project.
version=@PROJECT_VERSION@

# die TEXT: one line on standard error after the program's name, and status 1.
die() {
  echo "$prog: $*" >&2
  exit 1
}

# usage_error TEXT: as die, with the usage line and status 2.
usage_error() {
  printf '%s: %s\nusage: %s\n' "$prog" "$1" "$synopsis" >&2
  exit 2
}

# answer ARGUMENT: --help (the text on standard input) or --version, and the end of the run.
answer() {
  case $1 in
  --help) cat || exit 1 ;;
  --version)
    case $version in
    @*) version=$(sed -n 's/^project(DRAV VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt" 2>/dev/null) ;;
    esac
    [ -n "$version" ] || die "cannot tell the version: $here/../CMakeLists.txt gives the project none"
    echo "$prog (DRAV) $version" || exit 1
    ;;
  esac
  exit 0
}

# whole_number NAME TEXT: TEXT is a number of digits, or the run ends as a usage error.
whole_number() {
  case $2 in
  '' | *[!0-9]*) usage_error "$1 \"$2\" is not a whole number" ;;
  esac
}

# find_programs: gnuplot on the PATH, and DRAVInspect in $inspect: the one that $DRAVINSPECT
# names, else the one installed beside this script, else the one on the PATH.
find_programs() {
  command -v gnuplot >/dev/null || die "gnuplot is missing (Debian package gnuplot-nox)"
  if [ -n "${DRAVINSPECT:-}" ]; then
    inspect=$DRAVINSPECT
  elif [ -x "$here/DRAVInspect" ]; then
    inspect=$here/DRAVInspect
  else
    inspect=DRAVInspect
  fi
  command -v "$inspect" >/dev/null ||
    die "cannot run \"$inspect\": put DRAVInspect on the PATH or name it in DRAVINSPECT"
}

# scratch: a folder of the run's own in $work, removed at the run's end, also on a signal.
scratch() {
  work=$(mktemp -d) || die "cannot make a scratch folder (TMPDIR ${TMPDIR:-/tmp})"
  trap 'rm -rf "$work"' EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# inspect_table CONFIG [FINDINGS]: DRAVInspect's table of CONFIG, with the run's label where one
# was given, into $work/table.tsv, its findings on standard error or into the file FINDINGS. Its
# status 1 is a finding, which the table shows; 2 and above, a table it could not write, ends the
# run.
inspect_table() {
  status=0
  if [ $# -eq 1 ]; then
    run_inspect "$1" >"$work/table.tsv" || status=$?
  else
    run_inspect "$1" >"$work/table.tsv" 2>"$2" || status=$?
  fi
  [ "$status" -le 1 ] || die "DRAVInspect ended with status $status: it made no table of \"$1\""
}
run_inspect() {
  if [ -n "$labelled" ]; then
    "$inspect" "$1" "$label"
  else
    "$inspect" "$1"
  fi
}

# draw OUTPUT SCRIPT ARGUMENT...: gnuplot runs SCRIPT with the picture it writes, in the scratch
# folder, as ARG1 and the arguments after it as ARG2 and on, all of them data, never code; the
# picture takes the place of OUTPUT only once gnuplot has ended well and the picture is whole.
draw() {
  output=$1 plot=$2
  shift 2
  gnuplot -c "$plot" "$work/picture.svg" "$@" || die "gnuplot failed: \"$output\" is not written"
  tail -c 64 "$work/picture.svg" 2>/dev/null | grep -q '</svg>' ||
    die "gnuplot wrote no whole picture (is the scratch folder's device full?): \"$output\" is not written"
  put_in_place "$work/picture.svg" "$output"
}

# put_in_place PICTURE OUTPUT: OUTPUT holds the earlier picture or the new one, never a part of it:
# the picture is copied into a new file in OUTPUT's folder and moved over OUTPUT once complete,
# keeping an earlier file's permissions. A symbolic link keeps leading where it led; a device or
# a FIFO is written directly.
put_in_place() {
  target=$2
  if [ -d "$target" ]; then
    die "\"$target\" is a folder: name the picture's file"
  elif [ -e "$target" ] && [ ! -f "$target" ]; then
    cat "$1" 2>"$work/error" >"$target" ||
      die "cannot write the picture to \"$2\": $(sed 's/^cat: //' "$work/error")"
    return
  elif [ -L "$target" ]; then
    target=$(readlink -f -- "$target") || die "cannot follow the link \"$2\""
  fi
  new=$(dirname -- "$target")/.${target##*/}.$$
  (set -C && : >"$new") 2>/dev/null ||
    die "cannot write the picture \"$2\": its folder \"$(dirname -- "$target")\" takes no new file"
  if [ -f "$target" ]; then
    chmod --reference="$target" "$new" 2>/dev/null || true
  fi
  if ! cat "$1" 2>"$work/error" >"$new" || ! mv -f -- "$new" "$target" 2>"$work/error"; then
    rm -f -- "$new"
    die "cannot write the picture \"$2\": $(sed 's/^[a-z]*: //' "$work/error")"
  fi
}
