#!/usr/bin/env python3
"""Random encoder logs for bits-from-log.py, a fuzz-style test.

    random-logs.py SCRIPT WORK_DIR [--seed N] [--count N]

Writes COUNT logs of the three formats in WORK_DIR, made from bits known in frame order: hm logs
of one to three layers (with and without NAL unit types, closed GOPs whose POC restarts at an
IDR), x265 csv files with their Summary, ffprobe lists of packets with and without dts. Most are
then changed at random: a line lost, doubled or cut, a digit or a character changed, a number of
thousands of digits, a negative one, a line of more than 131072 characters, bytes that are no
text, the file cut anywhere. Each log is given to the script's main() in this process, standard
output and error caught at their descriptors. A finding is:
  - an exception out of main(), or a status other than 0 and 1;
  - status 1 with anything on standard output, or with standard error not one line
    "bits-from-log.py: LOG: ...";
  - status 0 with standard error holding more than its warning, or standard output holding a
    line that is no whole number from 0 to 2147483647;
  - a log left as made whose output is not its bits in frame order;
  - an x265 csv that lost a row or holds one twice, or was cut before its Summary's counts,
    and is not refused.
Each finding is kept as WORK_DIR/finding-N.log beside its reason; the status is 1 if there is one.
The suite runs a fixed seed; longer runs by hand take another seed and a larger count.
"""
import argparse
import importlib.util
import os
import random
import sys
import tempfile
import traceback

LARGEST_BITS = 2147483647


def hm_log(rng):
    """An hm log of one to three layers, in coding order: its text, the layer to ask for and the
    bits of that layer in frame order."""
    layers, names = rng.randint(1, 3), rng.random() < 0.5
    segments = [rng.randint(1, 20) for _ in range(rng.randint(1, 3))]
    bits = [[rng.choice((rng.randint(0, 60000), rng.randint(0, LARGEST_BITS)))
             for _ in range(sum(segments))] for _ in range(layers)]
    lines = ["HM software: Encoder Version [16.20][Linux][GCC 12.2.0][64 bit]",
             "Frame index                            : 0 - %d" % (sum(segments) - 1), ""]
    start = 0
    for size in segments:
        for poc in coding_order(rng, size):
            for layer in range(layers):
                kind = ("IDR_W_RADL, I-SLICE" if names else "I-SLICE") if poc == 0 else \
                    ("TRAIL_R, B-SLICE" if names else "B-SLICE")
                lid = " LId: %2d" % layer if layers > 1 else ""
                lines.append("POC %4d%s TId: 0 ( %s, nQP 32 QP 32 ) %10d bits [Y 38.0 dB]"
                             % (poc, lid, kind, bits[layer][start + poc]))
        start += size
    lines += ["", "SUMMARY --------------------------------------------------------", ""]
    layer = rng.randrange(layers)
    return "\n".join(lines) + "\n", (["--layer", str(layer)] if layers > 1 else []), bits[layer]


def x265_csv(rng):
    """An x265 csv of one encode, closed GOPs or one open one, with its Summary."""
    segments = [rng.randint(1, 20) for _ in range(rng.randint(1, 3))]
    bits = [rng.randint(0, 90000) for _ in range(sum(segments))]
    lines = ["Encode Order, Type, POC, QP, Bits, Scenecut, RateFactor"]
    start = row = 0
    counts = {"I": 0, "P": 0, "B": 0}
    for size in segments:
        for poc in coding_order(rng, size):
            kind = "I-SLICE" if poc == 0 else rng.choice(("P-SLICE", "B-SLICE", "b-SLICE"))
            counts[kind[0].upper()] += 1
            lines.append("%d, %s, %4d, 28.00, %10d, 0,25.000" % (row, kind, poc, bits[start + poc]))
            row += 1
        start += size
    lines += ["", "Summary", "Command, Date/Time, Elapsed Time, I count, I ave-QP, P count, "
              "P ave-QP, B count, B ave-QP,  Version",
              '" --input clip.y4m --csv clip.csv, -o clip.hevc", Sun Jan  3 18:21:11 2027, 0.14, '
              '%d     , 26.72, %d     , 30.11, %d     , 34.43, 3.5' % (counts["I"], counts["P"],
                                                                        counts["B"])]
    return "\n".join(lines) + "\n", [], bits


def ffprobe_packets(rng):
    """A list of packets in decoding order: pts,dts,size (or pts,size), evenly spaced pts."""
    frames, step, offset = rng.randint(1, 40), rng.randint(1, 3600), rng.randint(-9000, 9000)
    sizes = [rng.randint(0, 50000) for _ in range(frames)]
    with_dts, reorder = rng.random() < 0.7, rng.random() < 0.8
    order = coding_order(rng, frames) if reorder else list(range(frames))
    lines = []
    for decoded, frame in enumerate(order):
        pts = offset + frame * step
        dts = offset + (decoded - (2 if reorder else 0)) * step
        lines.append("%d,%s,%d" % (pts, "N/A" if reorder and decoded < 2 else dts, sizes[frame])
                     if with_dts else "%d,%d" % (pts, sizes[frame]))
    return "\n".join(lines) + "\n", [], [8 * size for size in sizes]


def coding_order(rng, size):
    """POC 0, then each group of up to four: its last picture, then the rest in any order."""
    order, poc = [0], 1
    while poc < size:
        group = list(range(poc, min(poc + rng.randint(1, 4), size)))
        rest = group[:-1]
        rng.shuffle(rest)
        order += [group[-1]] + rest
        poc = group[-1] + 1
    return order[:size]


def changed(rng, text, form):
    """text with one change at random, what the change was, and whether the script must refuse
    the log so changed: an x265 csv that lost a row or holds one twice, or was cut before its
    Summary's counts, which x265 writes last."""
    lines = text.split("\n")
    at = rng.randrange(len(lines))
    row = form == "x265" and lines[at][:1].isdigit()
    kind = rng.choice(("lose", "double", "digit", "character", "digits", "minus", "long",
                       "bytes", "cut", "crlf", "swap"))
    must_refuse = row and kind in ("lose", "double")
    if kind == "lose":
        del lines[at]
    elif kind == "double":
        lines.insert(at, lines[at])
    elif kind == "swap" and at + 1 < len(lines):
        lines[at], lines[at + 1] = lines[at + 1], lines[at]
    elif kind in ("digit", "character", "digits", "minus") and lines[at]:
        where = rng.randrange(len(lines[at]))
        new = {"digit": str(rng.randrange(10)), "character": chr(rng.randrange(32, 127)),
               "digits": "9" * rng.choice((11, 20, 4400, 5000)), "minus": "-"}[kind]
        lines[at] = lines[at][:where] + new + lines[at][where + (kind != "minus"):]
    elif kind == "long":
        lines[at] += "x" * rng.choice((131072 - len(lines[at]), 131073 - len(lines[at]),
                                       200000))
    elif kind == "bytes":
        lines[at] += "".join(chr(rng.randrange(0, 256)) for _ in range(rng.randint(1, 8)))
    elif kind == "crlf":
        return "\r\n".join(lines), kind, False
    text = "\n".join(lines)
    if kind == "cut":
        cut = rng.randrange(len(text) + 1)
        must_refuse = form == "x265" and cut <= text.rstrip("\n").rfind("\n")
        text = text[:cut]
    return text, kind, must_refuse


class Capture:
    """Standard output and error of this process caught in files for one call."""

    def __enter__(self):
        self.saved = [os.dup(1), os.dup(2)]
        self.files = [tempfile.TemporaryFile(), tempfile.TemporaryFile()]
        for fd, file in zip((1, 2), self.files):
            os.dup2(file.fileno(), fd)
        return self

    def __exit__(self, *exc):
        for fd, saved in zip((1, 2), self.saved):
            os.dup2(saved, fd)
            os.close(saved)
        self.output = []
        for file in self.files:
            file.seek(0)
            self.output.append(file.read().decode("utf-8", "replace"))
            file.close()
        return False


def judge(status, out, err, log, kind, must_refuse, expected):
    """What is wrong with the run, or None."""
    prefix = "bits-from-log.py: %s: " % log
    if status not in (0, 1):
        return "status %r" % (status,)
    if status == 1:
        if out:
            return "a refusal wrote to standard output"
        if not err.startswith(prefix) or err.count("\n") != 1 or not err.endswith("\n"):
            return "a refusal is not one line naming the log: %r" % err[:300]
        if kind is None:
            return "a log as made is refused: %s" % err.strip()
        return None
    warnings = [line for line in err.split("\n") if line]
    if any(not line.startswith(prefix + "warning: ") for line in warnings) or len(warnings) > 1:
        return "standard error beside bits: %r" % err[:300]
    values = out.split("\n")
    if values[-1] != "" or not all(v.isdigit() and v.isascii() and int(v) <= LARGEST_BITS
                                   for v in values[:-1]):
        return "standard output holds a line that is no bit count"
    if kind is None and [int(v) for v in values[:-1]] != expected:
        return "the bits are not those of the log in frame order"
    if must_refuse:
        return "an x265 csv that lost a row, holds one twice or was cut short is taken (%s)" % kind
    return None


def main(argv):
    parser = argparse.ArgumentParser(prog="random-logs.py")
    parser.add_argument("script")
    parser.add_argument("work")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=2000)
    arguments = parser.parse_args(argv[1:])
    # A dash in the script's name keeps it from being imported by name: load it from its path.
    found = importlib.util.spec_from_file_location("bits_from_log", arguments.script)
    script = importlib.util.module_from_spec(found)
    found.loader.exec_module(script)
    os.makedirs(arguments.work, exist_ok=True)
    rng = random.Random(arguments.seed)
    makers = {"hm": hm_log, "x265": x265_csv, "ffprobe": ffprobe_packets}
    tally, findings = {"written": 0, "refused": 0, "exact": 0}, 0
    for case in range(arguments.count):
        form = rng.choice(sorted(makers))
        text, options, expected = makers[form](rng)
        kind, must_refuse = None, False
        if rng.random() < 0.8:
            text, kind, must_refuse = changed(rng, text, form)
        log = os.path.join(arguments.work, "case.log")
        with open(log, "w", encoding="latin-1", newline="") as out:
            out.write(text)
        status, problem = None, None
        with Capture() as capture:
            try:
                status = script.main(["bits-from-log.py"] + options + [log])
            except SystemExit as end:
                status = end.code
            except BaseException:
                problem = "an exception: " + traceback.format_exc()
        if problem is None:
            problem = judge(status, capture.output[0], capture.output[1], log, kind, must_refuse,
                            expected)
        if problem is not None:
            findings += 1
            kept = os.path.join(arguments.work, "finding-%d.log" % findings)
            os.replace(log, kept)
            sys.stderr.write("FINDING (seed %d, case %d, %s, %s): %s\n  kept as %s\n"
                             % (arguments.seed, case, form, kind or "as made", problem, kept))
            continue
        tally["written" if status == 0 else "refused"] += 1
        tally["exact"] += kind is None
    print("%d logs of seed %d: %d written (%d as made, their bits exact), %d refused; %d findings"
          % (arguments.count, arguments.seed, tally["written"], tally["exact"], tally["refused"],
             findings))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
