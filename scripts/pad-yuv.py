#!/usr/bin/env python3
"""Pads or crops every frame of raw YUV 4:2:0 files to a height of whole macroblocks.

    pad-yuv.py WIDTH HEIGHT ROWS FILE...

samplediff compares only pictures whose width and height are multiples of 16, so 1920 x 1080
is refused. This writes, for each FILE, NAME_ROWS.yuv (NAME being FILE without its last
extension) whose frames have ROWS luma rows: more rows than HEIGHT repeat the last row of each
plane (padding keeps every sample), fewer drop the last rows (cropping drops whatever differs
there). WIDTH, HEIGHT and ROWS must be positive and even; for samplediff, ROWS a multiple of 16.
Bytes after the last whole frame are dropped, as samplediff never compares them, and a line on
standard error says how many. A frame at a time is read and written; a file that cannot be
read or written whole ends the run with status 1 and leaves no NAME_ROWS.yuv file of it.

    pad-yuv.py 1920 1080 1088 decoded.yuv reference.yuv
    samplediff 1920 1088 decoded_1088.yuv reference_1088.yuv
"""
import argparse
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


class Fault(Exception):
    """A file that cannot be read or written, said in one line."""


def plane(data, width, height, rows):
    """rows rows of width bytes: the first rows of the plane, the last row repeated as needed."""
    lines = [data[i * width:(i + 1) * width] for i in range(height)]
    return b"".join((lines + lines[-1:] * rows)[:rows])


def resized(frame, width, height, rows):
    """One frame with its three planes brought to rows (chroma: rows / 2)."""
    luma, chroma = width * height, (width // 2) * (height // 2)
    return b"".join((plane(frame[:luma], width, height, rows),
                     plane(frame[luma:luma + chroma], width // 2, height // 2, rows // 2),
                     plane(frame[luma + chroma:], width // 2, height // 2, rows // 2)))


def pad_file(name, width, height, rows):
    """NAME_ROWS.yuv from name, a frame at a time: its name, the frames and the bytes left over.
    A NAME_ROWS.yuv that cannot be written whole is removed."""
    target = "%s_%d.yuv" % (os.path.splitext(name)[0], rows)
    frame_size = width * height * 3 // 2
    try:
        source = open(name, "rb")
    except OSError as error:
        raise Fault("%s: %s" % (name, error.strerror))
    with source:
        if os.path.exists(target) and os.path.samefile(name, target):
            raise Fault("%s: its padded file %s is the file itself" % (name, target))
        try:
            sink = open(target, "wb")
        except OSError as error:
            raise Fault("%s: %s" % (target, error.strerror))
        frames = 0
        try:
            with sink:
                while True:
                    frame = source.read(frame_size)
                    if len(frame) < frame_size:
                        return target, frames, len(frame)
                    sink.write(resized(frame, width, height, rows))
                    frames += 1
        except OSError as error:
            if os.path.isfile(target):  # not a device or a FIFO the user named
                os.remove(target)
            raise Fault("%s -> %s: %s" % (name, target, error.strerror))


def say(fd, text):
    """text on a descriptor; a fault to write it is a fault of the run."""
    data = text.encode()
    while data:
        data = data[os.write(fd, data):]


def even(text):
    """A positive even whole number, for argparse."""
    if not re.fullmatch(r"[0-9]{1,6}", text) or int(text) == 0 or int(text) % 2:
        raise argparse.ArgumentTypeError("%r is not a positive even number (at most 6 digits)"
                                         % text)
    return int(text)


def main(argv):
    prog = os.path.basename(argv[0])
    summary, _, body = __doc__.split("\n\n", 2)
    parser = argparse.ArgumentParser(prog=prog, description=summary + "\n\n" + body,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--version", action="store_true",
                        help="print the version and exit (the only argument then)")
    parser.add_argument("width", metavar="WIDTH", type=even)
    parser.add_argument("height", metavar="HEIGHT", type=even)
    parser.add_argument("rows", metavar="ROWS", type=even)
    parser.add_argument("files", metavar="FILE", nargs="+")
    try:
        if argv[1:] == ["--version"]:
            try:
                known = drav_scripts.version()
            except LookupError as error:
                raise Fault(str(error))
            say(1, "%s (DRAV) %s\n" % (prog, known))
            return 0
        arguments = parser.parse_args(argv[1:])
        for name in arguments.files:
            target, frames, left = pad_file(name, arguments.width, arguments.height,
                                            arguments.rows)
            say(1, "%s -> %s (%d frame(s) of %d x %d)\n"
                % (name, target, frames, arguments.width, arguments.rows))
            if left:
                say(2, "%s: the last %d bytes are no whole frame of %d x %d and are dropped\n"
                    % (name, left, arguments.width, arguments.height))
    except Fault as fault:
        say(2, "%s: %s\n" % (prog, fault))
        return 1
    except OSError as error:
        try:
            say(2, "%s: cannot write to standard output or error: %s\n" % (prog, error.strerror))
        except OSError:
            pass
        return 1
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main(sys.argv))
