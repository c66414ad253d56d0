#!/bin/sh
# Checks the inputs of a DRAVAnalyser run before you trust its report. Lists per layer the rate,
# the step, the number of pictures, the two bit count files with the values found in each, and
# the decision list; then flags what the analyser would refuse, with the message it would print,
# and what it would accept without a word:
#  - a bit count file with fewer values than the layer has pictures (the rest read as 0),
#  - one with more (the rest ignored),
#  - a frame count that is a layer's own number of pictures rather than the input's,
#  - a value line whose token is read as less than it says (59.94 as 59, 1,05 as 1).
# It also refuses a decision list that is the configuration, a bit count file or a lower layer's
# list, by the analyser's rules (links followed; device and inode, or folder and last name). A
# list named for a stream the analyser will have open (/dev/stdout, /dev/fd/N, /proc/self/fd/N)
# is not checked: where that stream goes is the analyser's, not this script's.
#
#   scripts/check-inputs.sh CONFIG [LABEL]
#
# Run it where you run DRAVAnalyser (the names are relative to the current directory), with the
# same label if you give one. Writes nothing. Exit status 0 when nothing is flagged, 1 otherwise,
# 2 on a usage error.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 CONFIG [LABEL]" >&2
  exit 2
fi
config=$1
lib=$(dirname "$0")/lib
. "$lib/configuration.sh"
if [ ! -r "$config" ] || [ -d "$config" ]; then
  echo "refused: \"Cannot open config file \"$config\"\" (status 1)"
  echo "1 flagged"
  exit 1
fi

read_configuration "$config" | awk -v config="$config" -v label="${2-}" -v labelled=$(($# - 1)) -v q="'" \
  -v same_file="$lib/same-file.sh" '
  $1 == "error" {
    unreadable = 1; line = $2; $1 = $2 = ""; sub(/^ +/, "")
    refuse("Error while reading from config file \"" config "\"", "status 1",
           "line " line ": " $0)
    next
  }
  $1 == "header" {
    layers = $2; frames = $3; rate = $4
    as_read("number of layers", $5, layers); as_read("number of frames", $6, frames)
    as_read("input frame rate", $7, rate)
    printf "%s: %s layers, %s frames at %s pictures per second\n", config, layers, frames, rate
    next
  }
  $1 == "layer" {
    k = $2; ratio[k] = $3; ratio_text[k] = $8; fps[k] = $4; blocks = k + 1
    without[k] = labelled_name($5); with[k] = labelled_name($6); list[k] = labelled_name($7)
    as_read("tolerable ratio of layer " k, $8, ratio[k]); as_read("frame rate of layer " k, $9, fps[k])
  }
  END {
    before = flagged
    check_values()
    if (flagged == before) check_lists()
    for (k = 0; k < blocks; k++) {
      step = (fps[k] > 0 && rate % fps[k] == 0) ? rate / fps[k] : 0
      pictures = step ? int((frames + step - 1) / step) : 0
      printf "layer %d: rate %s, step %s, %s pictures, ratio %s\n", k, fps[k],
             step ? step : "-", step ? pictures : "-", ratio_text[k]
      read_file(k, "with", with[k], step, pictures)
      read_file(k, "without", without[k], step, pictures)
      printf "  list     %s%s\n", list[k], k ? "" : "  (never written for layer 0)"
      if (step > 1 && found[with[k]] == frames && found[without[k]] == frames)
        accept("the frame count " frames " is the number of pictures in the files of layer " k ", " \
               "but it counts frames at the input rate: a layer at step " step " holds only " \
               pictures " of them")
      if (step) add_anchor(k)
    }
    for (i = 1; i <= flagged; i++) print flag[i]
    if (flagged) printf "%d flagged\n", flagged
    else print "nothing flagged"
    exit (flagged ? 1 : 0)
  }

  # The analyser puts the label before the last "." of every name, at the end of one without.
  function labelled_name(name,  at) {
    if (!labelled) return name
    at = match(name, /\.[^.]*$/) ? RSTART : length(name) + 1
    return substr(name, 1, at - 1) label substr(name, at)
  }
  function refuse(message, status, why) {
    flag[++flagged] = "refused: \"" message "\" (" status "): " why
  }
  function accept(what) { flag[++flagged] = "accepted silently: " what }
  function as_read(what, token, value) {
    if (token !~ /^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$|^[+-]?(inf|nan)$/ || token + 0 != value)
      accept("the " what " \"" token "\" is read as " value)
  }

  # The value checks in the order the analyser makes them; it prints only the first that fails.
  function check_values(  k, invalid) {
    if (unreadable) return
    invalid = "release status 254, debug build aborts"
    if (layers <= 1 || layers > 6)
      return refuse("Invalidated layer number", invalid, layers " layers, 2 to 6 are allowed")
    if (frames == 0 || frames > 16777216)
      return refuse("Invalidated frame number", invalid, frames " frames, 1 to 16777216 are allowed")
    for (k = 0; k < layers; k++) {
      if (ratio[k] !~ /nan|inf/ && ratio[k] < 1 || ratio[k] == "-inf")
        return refuse("Invalidated tolerable ratio", invalid, "the ratio " ratio[k] " of layer " k " is below 1.0")
      if (fps[k] == 0)
        return refuse("Invalidated fps parameters", invalid, "the rate of layer " k " is 0")
      if (k > 0 && (fps[k] < fps[k - 1] || fps[k] % fps[k - 1] != 0))
        return refuse("Invalidated fps parameters", invalid, "the rate " fps[k] " of layer " k \
                      " is no multiple of the rate " fps[k - 1] " of layer " k - 1)
      if (rate == 0 || rate % fps[k] != 0)
        return refuse("Invalidated fps parameters", invalid, "the rate " fps[k] " of layer " k \
                      " does not divide the input rate " rate)
    }
  }

  # The analyser refuses, after the value checks, a decision list of layer 1 up that is another
  # file of its run: it names the first of them, in the order the configuration names them.
  function check_lists(  k, j, n, role, name) {
    if (unreadable) return
    n = 0
    role[++n] = "the configuration file"; name[n] = config
    for (j = 0; j < blocks; j++) {
      role[++n] = "the bit count file without inter-layer prediction of layer " j; name[n] = without[j]
      role[++n] = "the bit count file with inter-layer prediction of layer " j; name[n] = with[j]
    }
    for (k = 1; k < blocks; k++) {
      # A stream that the analyser has open is known to the analyser alone: it is not compared,
      # and lists on one stream are written one after the other.
      if (list[k] ~ /^\/dev\/(stdout|stderr|stdin|fd\/)|^\/proc\/(self|thread-self)\/fd\//) continue
      # A FIFO or a device holds nothing to lose.
      if (system("test ! -e " quoted(list[k]) " || test -f " quoted(list[k])) == 0) {
        for (j = 1; j <= n; j++) {
          if (system("sh " quoted(same_file) " " quoted(list[k]) " " quoted(name[j])) == 0)
            return refuse("Decision list of layer " k " \"" list[k] "\" is also " role[j] " \"" name[j] "\"",
                          "release status 254, debug build aborts",
                          j <= 2 * blocks + 1 ? "the list would be written over it after it is read" \
                                              : "the list would replace it")
        }
      }
      role[++n] = "the decision list of layer " k; name[n] = list[k]
    }
  }
  # The text as one word of a shell command.
  function quoted(text,  parts, count, i, out) {
    count = split(text, parts, q)
    out = parts[1]
    for (i = 2; i <= count; i++) out = out q "\\" q q parts[i]
    return q out q
  }

  # Counts the values of one bit count file and finds the first one the analyser cannot read
  # among those it needs: a token is read as a whole number up to its first character that
  # cannot continue one, and the rest of it is the next token.
  function read_file(k, kind, name, step, pictures,  line, lines, n, count, i, token, status) {
    n = 0; lines = 0; bad = ""
    # A folder opens, and its first read fails.
    if (system("test -d \"" name "\"") == 0) {
      printf "  %-8s %s  a folder\n", kind, name
      return refuse("Error when reading input files", "release status 252, debug build aborts",
                    "\"" name "\" of layer " k " is a folder")
    }
    while ((status = getline line < name) > 0) {
      lines++
      count = split(line, tokens)
      for (i = 1; i <= count; i++) {
        token = tokens[i]
        while (token != "") {
          if (!match(token, /^[+-]?[0-9]+/)) {
            if (bad == "" && n < pictures) bad = "value " n + 1 " (line " lines ") is \"" substr(token, 1, 40) "\""
            token = ""
            n++
            continue
          }
          value = substr(token, 1, RLENGTH) + 0
          if (bad == "" && n < pictures && (value < -2147483648 || value > 2147483647))
            bad = "value " n + 1 " (line " lines ") " substr(token, 1, 40) " leaves 32 bits"
          if (n < pictures && kind == "with") bits[k, n] = value
          token = substr(token, RLENGTH + 1)
          n++
        }
      }
    }
    close(name)
    if (status < 0) {
      printf "  %-8s %s  cannot be opened\n", kind, name
      refuse("Can" q "t find input files", "status 248", "\"" name "\" of layer " k " cannot be opened")
      return
    }
    found[name] = n
    printf "  %-8s %s  %d values\n", kind, name, n
    if (!step) return
    if (bad != "")
      return refuse("Error when reading input files", "release status 252, debug build aborts",
                    name ": " bad)
    if (n < pictures)
      accept(name " holds " n " values for " pictures " pictures: the last " pictures - n " are read as 0")
    if (n > pictures)
      accept(name " holds " n " values for " pictures " pictures: the last " n - pictures " are ignored")
  }

  # The anchor of layer K holds the bits with prediction of layers 0 to K; it must fit 32 bits.
  function add_anchor(k,  i) {
    for (i = 0; (k, i) in bits; i++) anchor += bits[k, i]
    if (anchor > 2147483647 || anchor < -2147483648)
      refuse("Anchor bits of layer " k " leave the 32-bit range", "release status 252, debug build aborts",
             "their sum is " anchor)
  }
'
