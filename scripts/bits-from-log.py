#!/usr/bin/env python3
"""Writes the bits of every picture of an encoder's log in frame order: a bit count file.

    scripts/bits-from-log.py [--format hm|x265|ffprobe] [--layer N] LOG > bits.txt

Encoders log their pictures in coding order, while DRAVAnalyser reads a bit count file in
frame (display) order. With B-pictures the two orders differ, and a file in coding order
decides the wrong pictures without a word. This reads LOG, orders its pictures by POC (by
presentation time for ffprobe) and writes one whole number per picture, one a line: line k+1
holds the bits of POC k (for ffprobe, of the packet of the k+1-th pts). Without --format,
the first line of LOG that is an hm picture line, an x265 header or an ffprobe packet line
tells the format.

formats:
  hm       The reference encoders of HEVC and VVC and their multi-layer versions (HM, VTM,
           SHM), one line per picture:
             POC    8 TId: 0 ( B-SLICE, nQP 33 QP 33 )      12345 bits [Y 37.1 dB ...
             POC    8 LId:  1 TId: 0 ( B-SLICE, nQP 31 QP 31 )  23456 bits [Y ...
           Only the POC, the LId: and the number before "bits" are read, whatever the
           parentheses hold; a line without LId: is layer 0, and every line that does not
           start with POC is skipped. --layer N picks a layer.
  x265     x265 --csv FILE --csv-log-level 1 (or higher): the columns POC and Bits, found by
           their names in the header; the Summary block at the end is skipped. x265 appends
           to a csv file that exists: give each encode a new one.
  ffprobe  The packets of any codec in a container, listed by
             ffprobe -v error -select_streams v:0 -show_entries packet=pts,size -of csv=p=0 FILE
           one line "pts,size" per packet. The bits are size x 8, ordered by pts. A packet
           holds more than the picture's slice data (parameter sets, SEI), so these bits are
           a container-level measure, somewhat above what the encoder counts. A raw stream
           has no pts (N/A) and is refused.

The POCs of the layer read must be 0, 1, 2, ... with none missing and none twice, so a layer
whose POCs count at a higher rate than its own (0, 2, 4, ...) is refused; the pts of the
packets must differ and be evenly spaced (no step above 1.5 times the shortest).
"""
import argparse
import collections
import csv
import os
import re
import sys

REFUSALS = """refusals (status 1, one line on standard error naming the log, the line and the fault,
nothing on standard output):
  a POC missing from 0 to the highest, a POC twice, or a gap between packets;
  a POC that starts again from the lowest or wraps (a log of several sequences, or an x265
    csv file that several encodes were appended to): give each sequence a log of its own;
  a line that starts like a picture line (POC; a row of digits after the x265 header; a
    number and a comma for ffprobe) but does not parse;
  an empty log, a log of no known format, an unknown --format, a layer that is not in the
    log, and a log of several layers without --layer;
  a log that cannot be read, and bits that cannot be written.
Status 0 when the bits are written; usage errors end with status 2.

examples (the analyser's bits/l1_with_ilp.txt, from each encoder's log):
  scripts/bits-from-log.py --layer 1 encoder.log > bits/l1_with_ilp.txt
  scripts/bits-from-log.py l1_with_ilp.csv > bits/l1_with_ilp.txt
  ffprobe -v error -select_streams v:0 -show_entries packet=pts,size -of csv=p=0 \\
      l1_with_ilp.mkv > l1_with_ilp.packets
  scripts/bits-from-log.py l1_with_ilp.packets > bits/l1_with_ilp.txt
"""


class Refusal(Exception):
    """A fault of the log, said in one line: where (line) and what."""

    def __init__(self, what, line=None):
        Exception.__init__(self, what if line is None else "line %d: %s" % (line, what))


# One picture of the log: its POC (pts for ffprobe), its layer, its bits and the line it is on.
Picture = collections.namedtuple("Picture", "order layer bits line")


def excerpt(text):
    """text in quotes for a message, cut after 40 characters."""
    return '"%s"' % (text if len(text) <= 40 else text[:40] + "...")


def whole(text, what, line, signed=False):
    """The value of a decimal number, digits only (a minus sign first where signed)."""
    if not re.fullmatch(r"-?[0-9]+" if signed else r"[0-9]+", text):
        raise Refusal("the %s %s is not a whole number" % (what, excerpt(text)), line)
    return int(text)


# How a line starts when it is meant to be a picture line (hm, x265) or a packet (ffprobe); the
# whole line of a packet, for telling a log of packets from the first lines of another log.
HM_PICTURE = re.compile(r"\s*POC(?:\s+|$)(\S*)")
X265_ROW = re.compile(r"\s*[0-9]")
FFPROBE_PACKET = re.compile(r"\s*(-?[0-9]|N/A)")
FFPROBE_WHOLE_PACKET = re.compile(r"\s*(-?[0-9]+|N/A)\s*,\s*[0-9]+\s*")


def is_x265_header(fields):
    return "POC" in fields and "Bits" in fields


def csv_fields(text):
    return [field.strip() for field in next(csv.reader([text]), [])]


def hm_pictures(lines):
    """Every line that starts with POC: its POC, its LId: (0 without one), the bits before "bits"."""
    pictures = []
    for number, text in enumerate(lines, 1):
        start = HM_PICTURE.match(text)
        if start is None:
            continue
        poc = whole(start.group(1), "POC", number)
        layer = re.search(r"\bLId:\s*(\S*)", text)
        bits = re.search(r"(\S+)\s+bits\b", text)
        if bits is None:
            raise Refusal('a line that starts with POC has no number of bits ("N bits")', number)
        pictures.append(Picture(poc, whole(layer.group(1), "LId", number) if layer else 0,
                                whole(bits.group(1), "number of bits", number), number))
    return pictures


def x265_pictures(lines):
    """The rows after the header whose first field is a number: their POC and Bits columns."""
    pictures, header = [], None
    for number, text in enumerate(lines, 1):
        if header is None:
            if is_x265_header(csv_fields(text)):
                header = csv_fields(text)
                poc, bits, header_line = header.index("POC"), header.index("Bits"), number
            elif X265_ROW.match(text):
                raise Refusal("a picture row before the header that names the columns POC and Bits",
                              number)
            continue
        if not X265_ROW.match(text):
            continue
        fields = csv_fields(text)
        if len(fields) <= max(poc, bits):
            raise Refusal("%d fields, too few for the columns POC and Bits of the header on line %d"
                          % (len(fields), header_line), number)
        pictures.append(Picture(whole(fields[poc], "POC", number), 0,
                                whole(fields[bits], "Bits", number), number))
    if header is None:
        raise Refusal("no header line names the columns POC and Bits (x265 --csv)")
    return pictures


def ffprobe_pictures(lines):
    """Every line "pts,size": the packet's pts and its size in bits."""
    pictures = []
    for number, text in enumerate(lines, 1):
        if not FFPROBE_PACKET.match(text):
            continue
        fields = [field.strip() for field in text.split(",")]
        if len(fields) != 2:
            raise Refusal("%d fields where a packet line holds two, pts,size" % len(fields), number)
        pictures.append(Picture(whole(fields[0], "pts", number, signed=True), 0,
                                8 * whole(fields[1], "size", number), number))
    return pictures


def detect(lines):
    """The format of the first line that is a picture line of hm, an x265 header or a packet."""
    for text in lines:
        if HM_PICTURE.match(text):
            return "hm"
        if is_x265_header(csv_fields(text)):
            return "x265"
        if FFPROBE_WHOLE_PACKET.fullmatch(text):
            return "ffprobe"
    raise Refusal("unknown format: no line is an hm picture line (POC ... bits), an x265 csv "
                  "header (POC, Bits) or an ffprobe packet line (pts,size); give --format")


def layers_text(layers):
    return ("layer %s" if len(layers) == 1 else "layers %s") % ", ".join(map(str, layers))


def of_layer(pictures, layer):
    """The pictures of the layer asked for, or of the only layer when none is asked for."""
    layers = sorted({picture.layer for picture in pictures})
    if layer is None:
        other = [picture for picture in pictures if picture.layer != pictures[0].layer]
        if other:
            raise Refusal("a picture of layer %d after layer %d: the log holds %s; choose one "
                          "with --layer" % (other[0].layer, pictures[0].layer, layers_text(layers)),
                          other[0].line)
        return pictures
    chosen = [picture for picture in pictures if picture.layer == layer]
    if not chosen:
        raise Refusal("no picture of layer %d: the log holds %s" % (layer, layers_text(layers)))
    return chosen


def refuse_repeats(pictures, what):
    """A POC (pts) seen twice; back at the lowest after a higher one, the count restarts or wraps."""
    seen, previous = {}, None
    for picture in pictures:
        if picture.order in seen:
            if picture.order == min(seen) and picture.order < previous.order:
                raise Refusal("%s %d follows %s %d: the count restarts or wraps here (%s %d is on "
                              "line %d); give each sequence a log of its own"
                              % (what, picture.order, what, previous.order, what, picture.order,
                                 seen[picture.order]), picture.line)
            raise Refusal("%s %d is seen twice (first on line %d)"
                          % (what, picture.order, seen[picture.order]), picture.line)
        seen[picture.order], previous = picture.line, picture


def refuse_missing_pocs(pictures):
    """POCs that are not 0, 1, 2, ... up to the highest."""
    if pictures[0].order != 0:
        raise Refusal("POC 0 is missing: the lowest is POC %d (line %d)"
                      % (pictures[0].order, pictures[0].line))
    for before, after in zip(pictures, pictures[1:]):
        if after.order != before.order + 1:
            raise Refusal("POC %d is missing between POC %d (line %d) and POC %d (line %d)"
                          % (before.order + 1, before.order, before.line, after.order, after.line))


def refuse_packet_gaps(pictures):
    """A step between pts more than 1.5 times the shortest: a packet is missing."""
    pairs = list(zip(pictures, pictures[1:]))
    shortest = min((after.order - before.order for before, after in pairs), default=0)
    for before, after in pairs:
        if 2 * (after.order - before.order) > 3 * shortest:
            raise Refusal("no packet between pts %d (line %d) and pts %d (line %d): a step of %d "
                          "where the shortest is %d" % (before.order, before.line, after.order,
                                                        after.line, after.order - before.order,
                                                        shortest))


# Per format: its reader, what its picture lines are, the name of the count its pictures are
# ordered by, the check that none is missing.
FORMATS = {"hm": (hm_pictures, "a line that starts with POC", "POC", refuse_missing_pocs),
           "x265": (x265_pictures, "a row after the header that starts with a number", "POC",
                    refuse_missing_pocs),
           "ffprobe": (ffprobe_pictures, "a line pts,size", "pts", refuse_packet_gaps)}


def frame_order_bits(lines, form, layer):
    """The bits of the layer's pictures in frame order, once the log has passed every check."""
    if not any(text.strip() for text in lines):
        raise Refusal("the log is empty")
    form = form or detect(lines)
    read, picture_line, count, refuse_missing = FORMATS[form]
    pictures = read(lines)
    if not pictures:
        raise Refusal("no picture line (%s) in this %s log" % (picture_line, form))
    pictures = of_layer(pictures, layer)
    refuse_repeats(pictures, count)
    in_order = sorted(pictures, key=lambda picture: picture.order)
    refuse_missing(in_order)
    return [picture.bits for picture in in_order]


def write_out(text):
    """text on standard output, unbuffered, so that a failed write is seen here and only here."""
    data = text.encode()
    while data:
        data = data[os.write(sys.stdout.fileno(), data):]


def description():
    """The help's text: the summary and the body, without the synopsis that usage repeats."""
    summary, _, body = __doc__.split("\n\n", 2)
    return summary + "\n\n" + body


def main(argv):
    parser = argparse.ArgumentParser(
        prog="bits-from-log.py", description=description(),
        epilog=REFUSALS, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--format", metavar="hm|x265|ffprobe",
                        help="the log's format (found from the log when not given)")
    parser.add_argument("--layer", metavar="N",
                        help="the layer to read from an hm log with LId: (needed when it holds "
                             "several)")
    parser.add_argument("log", metavar="LOG", help="the encoder's log")
    arguments = parser.parse_args(argv[1:])
    try:
        if arguments.format is not None and arguments.format not in FORMATS:
            raise Refusal("unknown format %s: hm, x265 or ffprobe" % excerpt(arguments.format))
        layer = None if arguments.layer is None else whole(arguments.layer, "--layer", None)
        try:
            with open(arguments.log, encoding="utf-8", errors="replace") as log:
                lines = log.read().split("\n")
        except OSError as error:
            raise Refusal("cannot read: %s" % error.strerror)
        bits = frame_order_bits(lines, arguments.format, layer)
        try:
            write_out("".join("%d\n" % value for value in bits))
        except OSError as error:
            raise Refusal("cannot write the bits to standard output: %s" % error.strerror)
    except Refusal as refusal:
        sys.stderr.write("%s: %s: %s\n" % (parser.prog, arguments.log, refusal))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
