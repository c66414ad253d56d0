#!/bin/sh
# Whether two names are one file, as DRAVAnalyser compares a decision list with the other files of
# its run. Used by check-inputs.sh.
#
#   sh same-file.sh NAME1 NAME2
#
# Each name is first followed through its symbolic links (a relative link counts from the link's
# own folder). Exit status 0 when the two are one file: both exist and have the same device and
# inode (./a.txt and a.txt, a link, a hard link); or neither exists and both are the same last name
# in one existing folder (two spellings of one new name); or not even their folders exist and the
# names are the same text. 1 otherwise.
set -eu

# What comes before the last '/': "." for a bare name, "/" for "/x".
folder_of() {
  case $1 in
  */*)
    folder=${1%/*}
    printf '%s\n' "${folder:-/}"
    ;;
  *) printf '.\n' ;;
  esac
}

# The name a chain of links ends in; the system itself gives up after 40 hops.
final_name() {
  name=$1
  hops=0
  while [ -L "$name" ] && [ "$hops" -lt 40 ]; do
    target=$(readlink -- "$name") || break
    [ -n "$target" ] || break
    case $target in
    /*) name=$target ;;
    *) name=$(folder_of "$name")/$target ;;
    esac
    hops=$((hops + 1))
  done
  printf '%s\n' "$name"
}

a=$(final_name "$1")
b=$(final_name "$2")
if [ -e "$a" ] || [ -e "$b" ]; then
  [ -e "$a" ] && [ -e "$b" ] && [ "$a" -ef "$b" ]
  exit
fi
folder_a=$(folder_of "$a")
folder_b=$(folder_of "$b")
if [ -e "$folder_a" ] || [ -e "$folder_b" ]; then
  [ -e "$folder_a" ] && [ -e "$folder_b" ] && [ "$folder_a" -ef "$folder_b" ] &&
    [ "${a##*/}" = "${b##*/}" ]
  exit
fi
[ "$a" = "$b" ]
