#!/usr/bin/env python3
"""Writes the bits of every picture of an encoder's log in frame order: a bit count file.

    bits-from-log.py [--format hm|x265|ffprobe] [--layer N] LOG > bits.txt

Encoders log their pictures in coding order, while DRAVAnalyser reads a bit count file in
frame (display) order. With B-pictures the two orders differ, and a file in coding order
decides the wrong pictures without a word. This reads LOG, orders its pictures by POC (by
presentation time for ffprobe) and writes one whole number per picture, one a line: line k+1
holds the bits of POC k (for ffprobe, of the packet of the k+1-th pts). Without --format,
the first line of LOG that is an hm picture line, an x265 header or an ffprobe packet line
tells the format.

A closed GOP starts the POC again at each IDR picture: an IDR whose POC does not rise starts a
new segment of the sequence, and the segments follow each other in frame order, each ordered
by its own POC (x265 --no-open-gop; every picture an IDR of POC 0 where all are intra).

formats:
  hm       The reference encoders of HEVC and VVC and their multi-layer versions (HM, VTM,
           SHM), one line per picture:
             POC    8 TId: 0 ( B-SLICE, nQP 33 QP 33 )      12345 bits [Y 37.1 dB ...
             POC    8 LId:  1 TId: 0 ( TRAIL_R, B-SLICE, nQP 31 QP 31 )  23456 bits [Y ...
           Only the POC, the LId:, the first word in the parentheses and the number before
           "bits" are read; a line without LId: is layer 0, and every line that does not
           start with POC is skipped. --layer N picks a layer. The picture is an IDR where
           that word is a NAL unit type IDR_... (VTM, SHM), or I-SLICE where the log names
           no NAL unit type (HM). The log ends at its SUMMARY.
  x265     x265 --csv FILE --csv-log-level 1 (or higher): the columns POC, Bits, Type and
           Encode Order, found by their names in the header; an IDR is Type I-SLICE. The
           rows must be numbered 0, 1, 2, ... in Encode Order, and the Summary block that
           x265 writes at the end of the encode must count as many pictures (I, P and B
           count) as there are rows: a csv cut short, or of an encode that did not finish,
           is refused. x265 appends to a csv file that exists: give each encode a new one.
  ffprobe  The packets of any codec in a container, listed by
             ffprobe -v error -select_streams v:0 -show_entries packet=pts,dts,size -of csv=p=0 FILE
           one line "pts,dts,size" per packet (or "pts,size"), nothing else. The bits are
           size x 8, ordered by pts. A packet holds more than the picture's slice data
           (parameter sets, SEI), so these bits are a container-level measure, somewhat
           above what the encoder counts. The pts are in frame order only where the
           container holds the encoder's own presentation times: a file that ffmpeg
           encodes itself (ffmpeg -i IN -c:v libx265 OUT.mkv, or .mp4). A raw stream
           (.hevc, .264) has no pts (N/A) and is refused; copied into mp4 it gets pts
           equal to its dts, in coding order, and copied into Matroska none at all. Where
           every pts equals its dts a warning says so: that is frame order only for a
           stream without B-pictures. For x265, its --csv is the better route.

The POCs of the layer read must be 0, 1, 2, ... with none missing and none twice (in each
segment), so a layer whose POCs count at a higher rate than its own (0, 2, 4, ...) is
refused; the pts of the packets must differ and be evenly spaced (no step above 1.5 times
the shortest). A number of bits must fit the signed 32-bit range that DRAVAnalyser reads
(at most 2147483647, so a packet at most 268435455 bytes); POC, pts, dts, LId and Encode
Order at most 9223372036854775807 in magnitude; a line at most 131072 characters.
"""
import argparse
import array
import csv
import heapq
import os
import re
import signal
import sys

# The folder of the module that the Python scripts share: this one in the source tree; an
# installation writes its own, relative to this script's.
SHARED = "@DRAV_SCRIPTS_SHARED@"
sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)),
                                os.curdir if SHARED.startswith("@") else SHARED))
try:
    import drav_scripts  # noqa: E402 (found where the line above says)
except ImportError:
    sys.exit("%s: drav_scripts.py is not in %s: run the script from the source tree, or as "
             "installed" % (os.path.basename(sys.argv[0]), sys.path[0]))

REFUSALS = """refusals (status 1, one line on standard error naming the log, the line and the fault,
nothing on standard output):
  a POC missing from 0 to the highest, a POC twice, or a gap between packets;
  a POC that starts again from the lowest or wraps at a picture that is no IDR, or two
    lists of packets one after the other (a log of several sequences): give each sequence
    a log of its own;
  a picture after the log's end: after the SUMMARY of an hm log, after the Summary of an
    x265 csv that a second encode was appended to;
  an x265 csv whose Encode Order skips or repeats a row, or whose Summary is missing or
    counts other than its rows;
  a line that starts like a picture line (POC; a row of digits after the x265 header; a
    number and a comma for ffprobe) but does not parse, any other line in a list of ffprobe
    packets, a number beyond its bound, a line too long;
  an empty log, a log of no known format, an unknown --format, a layer that is not in the
    log, and a log of several layers without --layer;
  a log that cannot be read, and bits that cannot be written.
Status 0 when the bits are written; usage errors end with status 2.

examples (the analyser's bits/l1_with_ilp.txt, from each encoder's log):
  %(prog)s --layer 1 encoder.log > bits/l1_with_ilp.txt
  %(prog)s l1_with_ilp.csv > bits/l1_with_ilp.txt
  ffmpeg -i l1.y4m -c:v libx265 l1_with_ilp.mkv
  ffprobe -v error -select_streams v:0 -show_entries packet=pts,dts,size -of csv=p=0 \\
      l1_with_ilp.mkv > l1_with_ilp.packets
  %(prog)s l1_with_ilp.packets > bits/l1_with_ilp.txt
"""

# The largest bit count: DRAVAnalyser reads a bit count file's values as signed 32-bit numbers.
LARGEST_BITS = 2147483647
# The largest POC, pts, LId or Encode Order: each is kept in a signed 64-bit slot.
LARGEST_ORDER = 9223372036854775807
# The longest line read: no line of an encoder's log comes near it.
LINE_LIMIT = 131072
# Pictures are ordered this many at a time, then merged: no list grows with the log.
CHUNK = 65536


class Refusal(Exception):
    """A fault of the log, said in one line: where (line) and what."""

    def __init__(self, what, line=None):
        Exception.__init__(self, what if line is None else "line %d: %s" % (line, what))


def excerpt(text):
    """text in quotes for a message, cut after 40 characters."""
    return '"%s"' % (text if len(text) <= 40 else text[:40] + "...")


DECIMAL = re.compile(r"-?[0-9]+")


def whole(text, what, line, largest=LARGEST_ORDER, signed=False, beyond=""):
    """The value of a decimal number: digits only (a minus sign first where signed), at most
    largest in magnitude; a number of any length is told without converting it."""
    if len(text) < 10 and text.isascii() and text.isdigit() and int(text) <= largest:
        return int(text)  # the common case, without the checks that follow
    if not DECIMAL.fullmatch(text):
        raise Refusal("the %s %s is not a whole number" % (what, excerpt(text)), line)
    if text.startswith("-") and not signed:
        raise Refusal("the %s %s is negative" % (what, excerpt(text)), line)
    digits = text.lstrip("-").lstrip("0") or "0"
    if len(digits) > len(str(largest)) or int(digits) > largest:
        raise Refusal("the %s %s is beyond %d%s" % (what, excerpt(text), largest, beyond), line)
    return int(text)


def bit_count(text, what, line):
    """A number of bits, within what a bit count file of DRAVAnalyser holds."""
    return whole(text, what, line, LARGEST_BITS,
                 beyond=", the largest bit count DRAVAnalyser reads (signed 32 bits)")


# How a line starts when it is meant to be a picture line (hm, x265) or a packet (ffprobe); the
# whole line of a packet, for telling a log of packets from the first lines of another log.
HM_PICTURE = re.compile(r"\s*POC(?:\s+|$)(\S*)")
HM_FIRST_WORD = re.compile(r"\(\s*([^,()\s]+)")
SLICE_TYPE = re.compile(r"[A-Za-z]-SLICE")
X265_ROW = re.compile(r"\s*[0-9]")
FFPROBE_PACKET = re.compile(r"\s*(-?[0-9]|N/A)")
FFPROBE_WHOLE_PACKET = re.compile(r"\s*(-?[0-9]+|N/A)\s*,(\s*(-?[0-9]+|N/A)\s*,)?\s*[0-9]+\s*")

csv.field_size_limit(LINE_LIMIT + 1)


def csv_fields(text, line):
    try:
        return [field.strip() for field in next(csv.reader([text]), [])]
    except csv.Error as error:
        raise Refusal("not a line of comma-separated fields: %s" % error, line)


def is_x265_header(fields):
    return "POC" in fields and "Bits" in fields


class Pictures:
    """The pictures of the layer read, in coding order, a few bytes each (order key, bits, line),
    and where each segment starts; the first fault of layers and of restarts waits until the
    whole log is read, so that a line that does not parse is told first."""

    def __init__(self, layer, count):
        self.layer = layer  # the layer asked for, or None for the only one
        self.count = count  # what orders the pictures: "POC" or "pts"
        self.orders = array.array("q")
        self.bits = array.array("i")
        self.lines = array.array("q")
        self.segments = array.array("q", [0])  # the coding index at which each segment starts
        self.layers, self.first_layer = set(), None
        self.other_layer = None  # (its layer, its line): a second layer without --layer
        self.wrap = None  # the refusal of a restart at a picture that is no IDR
        self.lowest = self.lowest_line = self.previous = None  # of the segment being read

    def add(self, order, layer, bits, line, idr):
        if not self.layers:
            self.first_layer = layer
        self.layers.add(layer)
        if layer != (self.first_layer if self.layer is None else self.layer):
            if self.layer is None and self.other_layer is None:
                self.other_layer = (layer, line)
            return
        if self.other_layer is not None or self.wrap is not None:
            return  # the log is refused: nothing more to keep
        if self.previous is not None and idr and order <= self.previous:
            # An IDR that counts again starts a segment: POC 0 after the last of a closed GOP,
            # or after POC 0 where every picture is an IDR.
            self.segments.append(len(self.orders))
            self.lowest = None
        elif self.previous is not None and order < self.previous and order == self.lowest:
            self.wrap = Refusal("%s %d follows %s %d: the count restarts or wraps here (%s %d is on "
                                "line %d)%s; give each sequence a log of its own"
                                % (self.count, order, self.count, self.previous, self.count, order,
                                   self.lowest_line,
                                   " at a picture that is no IDR" if self.count == "POC" else ""),
                                line)
            return
        if self.lowest is None or order < self.lowest:
            self.lowest, self.lowest_line = order, line
        self.previous = order
        self.orders.append(order)
        self.bits.append(bits)
        self.lines.append(line)

    def refuse_layers(self, reader):
        """The log holds no picture, two layers without --layer, or not the layer asked for."""
        layers = sorted(self.layers)
        named = ("layer %s" if len(layers) == 1 else "layers %s") % ", ".join(map(str, layers))
        if not layers:
            raise Refusal("no picture line (%s) in this %s log" % (reader.picture_line, reader.form))
        if self.other_layer is not None:
            raise Refusal("a picture of layer %d after layer %d: the log holds %s; choose one with "
                          "--layer" % (self.other_layer[0], self.first_layer, named),
                          self.other_layer[1])
        if self.layer is not None and self.layer not in self.layers:
            raise Refusal("no picture of layer %d: the log holds %s" % (self.layer, named))

    def by_order(self, start, end):
        """The coding indices start to end - 1 ordered by their order key, equal keys in coding
        order: sorted a chunk at a time and merged, so that no list holds more than a chunk."""
        order, runs = array.array("q"), []
        for low in range(start, end, CHUNK):
            high = min(low + CHUNK, end)
            order.extend(sorted(range(low, high), key=self.orders.__getitem__))
            runs.append(map(order.__getitem__, range(low - start, high - start)))
        if len(runs) <= 1:
            return order
        return array.array("q", heapq.merge(*runs, key=self.orders.__getitem__))

    def refuse_repeat(self, order):
        """The key seen twice that comes first in coding order: of equal keys, ordered in coding
        order, each but the first is a repeat."""
        again = first = None
        for k in range(1, len(order)):
            if self.orders[order[k]] == self.orders[order[k - 1]] and (again is None or
                                                                        order[k] < again):
                again, first = order[k], order[k - 1]
        if again is not None:
            raise Refusal("%s %d is seen twice (first on line %d)"
                          % (self.count, self.orders[again], self.lines[first]), self.lines[again])

    def frame_order_bits(self, refuse_missing):
        """The bits in frame order, once every segment has passed the checks: a key twice first
        (the earliest in coding order), then a restart at a picture that is no IDR, then a key
        missing."""
        bits, missing = array.array("i"), None
        bounds = self.segments + array.array("q", [len(self.orders)])
        for start, end in zip(bounds, bounds[1:]):
            order = self.by_order(start, end)
            self.refuse_repeat(order)
            if missing is None:
                try:
                    refuse_missing(self, order)
                except Refusal as refusal:
                    missing = refusal
                bits.extend(map(self.bits.__getitem__, order))
        if self.wrap is not None:
            raise self.wrap
        if missing is not None:
            raise missing
        return bits

    def key(self, index):
        return self.orders[index], self.lines[index]


def refuse_missing_pocs(pictures, order):
    """POCs of a segment that are not 0, 1, 2, ... up to its highest."""
    lowest, line = pictures.key(order[0])
    if lowest != 0:
        raise Refusal("POC 0 is missing: the lowest is POC %d (line %d)" % (lowest, line))
    for k in range(1, len(order)):
        (before, before_line), (after, after_line) = pictures.key(order[k - 1]), pictures.key(order[k])
        if after != before + 1:
            raise Refusal("POC %d is missing between POC %d (line %d) and POC %d (line %d)"
                          % (before + 1, before, before_line, after, after_line))


def refuse_packet_gaps(pictures, order):
    """A step between pts more than 1.5 times the shortest: a packet is missing."""
    steps = range(1, len(order))
    shortest = min((pictures.orders[order[k]] - pictures.orders[order[k - 1]] for k in steps),
                   default=0)
    for k in steps:
        (before, before_line), (after, after_line) = pictures.key(order[k - 1]), pictures.key(order[k])
        if 2 * (after - before) > 3 * shortest:
            raise Refusal("no packet between pts %d (line %d) and pts %d (line %d): a step of %d "
                          "where the shortest is %d" % (before, before_line, after, after_line,
                                                        after - before, shortest))


class Log:
    """What a reader of one format is: its name, what its picture lines are, what orders its
    pictures and the check that none is missing; it takes the log a line at a time, then its end."""
    form = picture_line = count = None
    refuse_missing = None

    def end(self):
        pass

    def warning(self):
        """A line to say beside bits that are written, or None."""
        return None


class HmLog(Log):
    """Every line that starts with POC: its POC, its LId: (0 without one), whether it is an IDR,
    the bits before "bits"; the log ends at its SUMMARY."""
    form, picture_line, count = "hm", "a line that starts with POC", "POC"
    refuse_missing = staticmethod(refuse_missing_pocs)

    def __init__(self, pictures, told_by):
        self.pictures, self.summary = pictures, None

    def line(self, number, text):
        start = HM_PICTURE.match(text)
        if start is None:
            if self.summary is None and text.lstrip().startswith("SUMMARY"):
                self.summary = number
            return
        if self.summary is not None:
            raise Refusal("a picture line after the SUMMARY on line %d: the log of a second encode "
                          "follows; give each encode a log of its own" % self.summary, number)
        poc = whole(start.group(1), "POC", number)
        layer = re.search(r"\bLId:\s*(\S*)", text)
        bits = re.search(r"(\S+)\s+bits\b", text)
        if bits is None:
            raise Refusal('a line that starts with POC has no number of bits ("N bits")', number)
        first = HM_FIRST_WORD.search(text)
        first = first.group(1) if first else ""
        idr = first == "I-SLICE" if SLICE_TYPE.fullmatch(first) else first.startswith("IDR")
        self.pictures.add(poc, whole(layer.group(1), "LId", number) if layer else 0,
                          bit_count(bits.group(1), "number of bits", number), number, idr)


class X265Csv(Log):
    """The rows after the header whose first field is a number: their POC, Bits, Type and Encode
    Order; then the Summary, whose picture counts must be the rows'."""
    form, picture_line, count = "x265", "a row after the header that starts with a number", "POC"
    refuse_missing = staticmethod(refuse_missing_pocs)
    COUNTS = ("I count", "P count", "B count")

    def __init__(self, pictures, told_by):
        self.pictures, self.header, self.rows = pictures, None, 0
        self.summary = self.summary_header = self.last_line = None
        self.summary_counted = False

    def line(self, number, text):
        if self.header is None:
            fields = csv_fields(text, number)
            if is_x265_header(fields):
                self.header, self.header_line = fields, number
            elif X265_ROW.match(text):
                raise Refusal("a picture row before the header that names the columns POC and Bits",
                              number)
            return
        if self.summary is not None:
            self.summary_line(number, text)
        elif text.strip() == "Summary":
            self.summary = number
        elif X265_ROW.match(text):
            self.row(number, csv_fields(text, number))

    def column(self, fields, name, number):
        """The field of the column the header names so, or None where it names none."""
        if name not in self.header:
            return None
        at = self.header.index(name)
        if at >= len(fields):
            raise Refusal("%d fields, too few for the column %s of the header on line %d"
                          % (len(fields), name, self.header_line), number)
        return fields[at]

    def row(self, number, fields):
        poc, bits = self.column(fields, "POC", number), self.column(fields, "Bits", number)
        encode_order = self.column(fields, "Encode Order", number)
        if encode_order is not None and whole(encode_order, "Encode Order", number) != self.rows:
            raise Refusal("Encode Order %s where %d comes next: a row is missing or repeated"
                          % (encode_order, self.rows), number)
        self.rows += 1
        self.last_line = number
        self.pictures.add(whole(poc, "POC", number), 0, bit_count(bits, "Bits", number), number,
                          self.column(fields, "Type", number) == "I-SLICE")

    def summary_line(self, number, text):
        """The Summary's header, then its values: I count + P count + B count are the rows."""
        if X265_ROW.match(text):
            raise Refusal("a picture row after the Summary on line %d: a second encode was appended "
                          "to this csv; give each encode a new one" % self.summary, number)
        if not text.strip() or self.summary_counted:
            return
        fields = csv_fields(text, number)
        if self.summary_header is None:
            if not all(name in fields for name in self.COUNTS):
                raise Refusal("the Summary on line %d has no columns I count, P count and B count"
                              % self.summary, number)
            self.summary_header = fields
            return
        counted = 0
        for name in self.COUNTS:
            at = self.summary_header.index(name)
            field = fields[at] if at < len(fields) else ""
            # x265 writes "-" for a type of which it coded no picture.
            counted += 0 if field == "-" else whole(field, "%s of the Summary" % name, number)
        if counted != self.rows:
            raise Refusal("the Summary counts %d pictures (I, P and B count) where the csv holds %d "
                          "rows: rows are missing or added" % (counted, self.rows), number)
        self.summary_counted = True

    def end(self):
        if self.header is None:
            raise Refusal("no header line names the columns POC and Bits (x265 --csv)")
        if self.rows and not self.summary_counted:
            raise Refusal("no Summary counts the pictures after the last row (line %d): the csv was "
                          "cut short, or x265 did not finish this encode" % self.last_line)


class FfprobePackets(Log):
    """Every line "pts,dts,size" (or "pts,size"): the packet's pts and its size in bits; whether
    every pts is its dts."""
    form, picture_line, count = "ffprobe", "a line pts,dts,size", "pts"
    refuse_missing = staticmethod(refuse_packet_gaps)

    def __init__(self, pictures, told_by):
        self.pictures, self.told_by = pictures, told_by
        self.packets, self.pts_is_dts = 0, True

    def line(self, number, text):
        if not text.strip():
            return
        if not FFPROBE_PACKET.match(text):
            raise Refusal("%s is not a packet line pts,dts,size%s: a list of ffprobe packets holds "
                          "nothing else%s" % (excerpt(text.strip()),
                                              "" if self.told_by is None else
                                              ", though line %d is one" % self.told_by,
                                              "" if self.told_by is None else
                                              "; give --format if this log is not one"), number)
        fields = [field.strip() for field in text.split(",")]
        if len(fields) not in (2, 3):
            raise Refusal("%d fields where a packet line holds pts,dts,size (or pts,size)"
                          % len(fields), number)
        if fields[0] == "N/A":
            raise Refusal('the pts is "N/A": a raw stream has no presentation times (--help tells '
                          'which files have them)', number)
        pts = whole(fields[0], "pts", number, signed=True)
        dts = None if len(fields) == 2 or fields[1] == "N/A" else \
            whole(fields[1], "dts", number, signed=True)
        size = whole(fields[-1], "size", number, LARGEST_BITS // 8,
                     beyond=" bytes: its bits (x 8) pass %d, the largest bit count DRAVAnalyser "
                            "reads" % LARGEST_BITS)
        self.packets += 1
        self.pts_is_dts = self.pts_is_dts and dts == pts
        self.pictures.add(pts, 0, 8 * size, number, False)

    def warning(self):
        if self.packets > 1 and self.pts_is_dts:
            return ("every packet's pts equals its dts: that is frame order only for a stream "
                    "without B-pictures; a raw stream copied into mp4 keeps its coding order "
                    "(--help tells which files hold frame order)")
        return None


READERS = {"hm": HmLog, "x265": X265Csv, "ffprobe": FfprobePackets}


def detect(text, line):
    """The format that a line tells: an hm picture line, an x265 header or a packet; or None."""
    if HM_PICTURE.match(text):
        return "hm"
    if is_x265_header(csv_fields(text, line)):
        return "x265"
    if FFPROBE_WHOLE_PACKET.fullmatch(text):
        return "ffprobe"
    return None


def numbered_lines(log):
    """The lines of the log, numbered from 1, without their line ends; none longer than LINE_LIMIT."""
    number = 0
    while True:
        text = log.readline(LINE_LIMIT + 1)
        if not text:
            return
        number += 1
        if text.endswith("\n"):
            text = text[:-1]
        elif len(text) > LINE_LIMIT:
            raise Refusal("longer than %d characters: no line of an encoder's log is" % LINE_LIMIT,
                          number)
        yield number, text


def read_log(log, form, layer):
    """The log read once, line by line: its reader and the pictures of the layer. Until a line
    tells the format, the first line that is not blank and the first that starts with a digit
    wait, for the reader to judge them as it judges every line."""
    reader = pictures = first_text = first_digit = None
    blank = True
    for number, text in numbered_lines(log):
        blank = blank and not text.strip()
        if reader is None:
            found = form or detect(text, number)
            if found is None:
                if first_text is None and text.strip():
                    first_text = (number, text)
                if first_digit is None and X265_ROW.match(text):
                    first_digit = (number, text)
                continue
            pictures = Pictures(layer, READERS[found].count)
            reader = READERS[found](pictures, None if form else number)
            for waited in sorted({first_text, first_digit} - {None}):
                reader.line(*waited)
        reader.line(number, text)
    if blank:
        raise Refusal("the log is empty")
    if reader is None:
        raise Refusal("unknown format: no line is an hm picture line (POC ... bits), an x265 csv "
                      "header (POC, Bits) or an ffprobe packet line (pts,dts,size); give --format")
    reader.end()
    return reader, pictures


def write_to(fd, text, what):
    """text on a descriptor, unbuffered, so that a failed write is seen here and only here."""
    data = text.encode()
    try:
        while data:
            data = data[os.write(fd, data):]
    except OSError as error:
        raise Refusal("cannot write %s: %s" % (what, error.strerror))


def write_bits(bits):
    """The bits one a line, a chunk at a time."""
    for start in range(0, len(bits), CHUNK):
        write_to(1, "".join("%d\n" % value for value in bits[start:start + CHUNK]),
                 "the bits to standard output")


class Parser(argparse.ArgumentParser):
    """argparse, with the help written as the bits are, so that a failed write is said; a usage
    error on standard error, status 2."""

    def _print_message(self, message, file=None):
        if message:
            write_to(1, message, "the help to standard output")

    def error(self, message):
        try:
            write_to(2, "%s%s: error: %s\n" % (self.format_usage(), self.prog, message),
                     "to standard error")
        except Refusal:
            pass
        sys.exit(2)


class Version(argparse.Action):
    """--version: the program's name and the project's version on standard output."""

    def __init__(self, option_strings, dest, **kwargs):
        argparse.Action.__init__(self, option_strings, dest, nargs=0, **kwargs)

    def __call__(self, parser, namespace, values, option_string=None):
        try:
            known = drav_scripts.version()
        except LookupError as error:
            raise Refusal(str(error))
        write_to(1, "%s (DRAV) %s\n" % (parser.prog, known), "the version to standard output")
        sys.exit(0)


def say(prog, where, text):
    """One line on standard error; a standard error that cannot take it changes nothing more."""
    try:
        write_to(2, "%s: %s%s\n" % (prog, where, text), "to standard error")
    except Refusal:
        pass


def description():
    """The help's text: the summary and the body, without the synopsis that usage repeats."""
    summary, _, body = __doc__.split("\n\n", 2)
    return summary + "\n\n" + body


def main(argv):
    prog = os.path.basename(argv[0])
    parser = Parser(prog=prog, description=description(), epilog=REFUSALS,
                    formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--format", metavar="hm|x265|ffprobe",
                        help="the log's format (found from the log when not given)")
    parser.add_argument("--layer", metavar="N",
                        help="the layer to read from an hm log with LId: (needed when it holds "
                             "several)")
    parser.add_argument("--version", action=Version, help="print the version and exit")
    parser.add_argument("log", metavar="LOG", help="the encoder's log")
    try:
        arguments = parser.parse_args(argv[1:])
    except Refusal as refusal:
        say(prog, "", refusal)
        return 1
    try:
        if arguments.format is not None and arguments.format not in READERS:
            raise Refusal("unknown format %s: hm, x265 or ffprobe" % excerpt(arguments.format))
        layer = None if arguments.layer is None else whole(arguments.layer, "--layer", None)
        try:
            with open(arguments.log, encoding="utf-8", errors="replace") as log:
                reader, pictures = read_log(log, arguments.format, layer)
        except OSError as error:
            raise Refusal("cannot read: %s" % error.strerror)
        pictures.refuse_layers(reader)
        bits = pictures.frame_order_bits(reader.refuse_missing)
        warning = reader.warning()
        if warning:
            say(prog, "%s: warning: " % arguments.log, warning)
        write_bits(bits)
    except Refusal as refusal:
        say(prog, "%s: " % arguments.log, refusal)
        return 1
    except MemoryError:
        say(prog, "%s: " % arguments.log, "out of memory")
        return 1
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main(sys.argv))
