#!/usr/bin/env python3
"""Pads or crops every frame of raw YUV 4:2:0 files to a height of whole macroblocks.

    scripts/pad-yuv.py WIDTH HEIGHT ROWS FILE...

samplediff compares only pictures whose width and height are multiples of 16, so 1920 x 1080
is refused. This writes, for each FILE, NAME_ROWS.yuv (NAME being FILE without its last
extension) whose frames have ROWS luma rows: more rows than HEIGHT repeat the last row of each
plane (padding keeps every sample), fewer drop the last rows (cropping drops whatever differs
there). ROWS must be even; for samplediff, a multiple of 16. Bytes after the last whole frame
are dropped, as samplediff never compares them, and a line on standard error says how many.

    scripts/pad-yuv.py 1920 1080 1088 decoded.yuv reference.yuv
    samplediff 1920 1088 decoded_1088.yuv reference_1088.yuv
"""
import os
import sys


def plane(data, width, height, rows):
    """rows rows of width bytes: the first rows of the plane, the last row repeated as needed."""
    lines = [data[i * width:(i + 1) * width] for i in range(height)]
    return b"".join((lines + lines[-1:] * rows)[:rows])


def resized(data, width, height, rows):
    """Every whole frame of data with its three planes brought to rows (chroma: rows / 2)."""
    luma, chroma = width * height, (width // 2) * (height // 2)
    frame = luma + 2 * chroma
    out = bytearray()
    for at in range(0, len(data) - frame + 1, frame):
        out += plane(data[at:at + luma], width, height, rows)
        for start in (at + luma, at + luma + chroma):
            out += plane(data[start:start + chroma], width // 2, height // 2, rows // 2)
    return out


def main(argv):
    try:
        width, height, rows = (int(text) for text in argv[1:4])
    except ValueError:
        width = 0
    if len(argv) < 5 or width <= 0 or width % 2 or height <= 0 or height % 2 or rows <= 0 or rows % 2:
        sys.stderr.write("usage: %s WIDTH HEIGHT ROWS FILE... (positive even numbers)\n" % argv[0])
        return 2
    for name in argv[4:]:
        target = "%s_%d.yuv" % (os.path.splitext(name)[0], rows)
        try:
            with open(name, "rb") as source:
                data = source.read()
            with open(target, "wb") as sink:
                sink.write(resized(data, width, height, rows))
        except OSError as error:
            sys.stderr.write("%s: %s\n" % (argv[0], error))
            return 1
        frame = width * height * 3 // 2
        print("%s -> %s (%d frame(s) of %d x %d)" % (name, target, len(data) // frame, width, rows))
        if len(data) % frame:
            sys.stderr.write("%s: the last %d bytes are no whole frame of %d x %d and are dropped\n"
                             % (name, len(data) % frame, width, height))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
