# Reads a DRAVAnalyser configuration as the analyser reads it. Sourced by the scripts beside it.
#
#   read_configuration CONFIG
#
# prints one line for the header and one per layer block, the values converted as the analyser
# converts them, each followed by the token it was read from:
#   header LAYERS FRAMES RATE LAYERS_TOKEN FRAMES_TOKEN RATE_TOKEN
#   layer K RATIO FPS WITHOUT_FILE WITH_FILE LIST_FILE RATIO_TOKEN FPS_TOKEN
# or, where the analyser would stop with "Error while reading from config file", a last line
#   error LINE REASON...
# The rules: the first token of a value line is its value and the rest of the line a comment;
# white space before a token, carriage returns and line ends included, is skipped, so an empty
# value line gives way to the next line; every line, the last one too, ends with a line feed;
# a whole number is read up to its first character that cannot continue it (59.94 is 59) and
# -1 is 4294967295.
read_configuration() {
  # A last line without its line feed is a read error; awk cannot see that, tail can.
  if [ -s "$1" ] && [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" != '\n' ]; then
    missing_line_feed=1
  else
    missing_line_feed=0
  fi
  awk -v missing_line_feed="$missing_line_feed" '
    { gsub(/[\r\f\v]/, " "); line[NR] = $0 }
    END {
      at = 1
      if (!skip() || !skip() || !value()) exit
      layers = whole(token); layers_token = token
      if (failed || !value()) exit
      frames = whole(token); frames_token = token
      if (failed || !value()) exit
      rate = whole(token); rate_token = token
      if (failed || !skip()) exit
      print "header", layers, frames, rate, layers_token, frames_token, rate_token
      # A count of 7 with 7 blocks is read whole, and then refused; a huge count ends at the end
      # of the file.
      for (k = 0; k < layers; k++) {
        if (!skip() || !value()) exit
        ratio = decimal(token); ratio_token = token
        if (failed || !value()) exit
        fps = whole(token); fps_token = token
        if (failed || !value()) exit
        without = token
        if (!value()) exit
        with = token
        if (!value()) exit
        list = token
        if (!skip()) exit
        print "layer", k, ratio, fps, without, with, list, ratio_token, fps_token
      }
      if (missing_line_feed) print "error", NR, "the last line does not end with a line feed"
    }
    function fail(where, reason) {
      print "error", where, reason
      failed = 1
      return 0
    }
    function skip() {
      if (at > NR) return fail(at, "the file ends before this line")
      if (length(line[at]) > 1023) return fail(at, "the line is longer than 1023 characters")
      at++
      return 1
    }
    function value(  parts) {
      while (at <= NR && line[at] ~ /^[ \t]*$/) at++
      if (at > NR) return fail(at, "the file ends before this value")
      if (length(line[at]) > 1023) return fail(at, "the line is longer than 1023 characters")
      split(line[at], parts)
      token = parts[1]
      token_line = at++
      return 1
    }
    # A whole number as the analyser reads one: the sign and digits in front, negative numbers
    # wrapped to 32 bits as an unsigned field holds them.
    function whole(text) {
      if (!match(text, /^[+-]?[0-9]+/)) return fail(token_line, "\"" text "\" is no whole number")
      number = substr(text, 1, RLENGTH) + 0
      if (number < -2147483648 || number > 4294967295)
        return fail(token_line, "\"" text "\" does not fit 32 bits")
      return number < 0 ? number + 4294967296 : number
    }
    function decimal(text) {
      if (match(text, /^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?/))
        return substr(text, 1, RLENGTH) + 0
      # Not a number and infinity pass the read; the checks and the budget see them.
      if (match(tolower(text), /^[+-]?(inf|nan)/)) return tolower(substr(text, 1, RLENGTH))
      return fail(token_line, "\"" text "\" is no decimal number")
    }
  ' "$1"
}

# read_enhancement_layer CONFIG LAYER: read_configuration's lines, where CONFIG can be read and
# has an enhancement layer LAYER (1 up); otherwise says why on standard error, with the calling
# script's name, and fails.
read_enhancement_layer() {
  lines=$(read_configuration "$1")
  case $lines in
  *error*)
    echo "$0: DRAVAnalyser cannot read \"$1\": line $(printf '%s\n' "$lines" | sed -n 's/^error //p')" >&2
    return 1
    ;;
  esac
  layers=$(printf '%s\n' "$lines" | awk '$1 == "header" { print $2 }')
  case $2 in
  '' | *[!0-9]*) wanted=-1 ;;
  *) wanted=$2 ;;
  esac
  if [ "$wanted" -lt 1 ] || [ "$wanted" -ge "$layers" ]; then
    echo "$0: \"$1\" has no enhancement layer $2 (layers are numbered from 1)" >&2
    return 1
  fi
  printf '%s\n' "$lines"
}
