#!/usr/bin/env python3
"""Writes the bit count files of the shipped three-layer example.

A 60 Hz input of 300 frames coded in three layers at 15, 30 and 60 pictures
per second, with an intra picture every 32 frames and a hierarchical GOP:
the deeper a picture's temporal level, the fewer bits it takes. Inter-layer
prediction saves most on intra pictures and little on deep B pictures.
The numbers come from a fixed pseudo-random sequence, so the files are
the same on every run.
"""
import os

FRAMES = 300
IN_FPS = 60
LAYERS = [(15, 42000), (30, 30000), (60, 21000)]  # frame rate, bits of an intra picture
INTRA_PERIOD = 32

state = 20261220


def noise(spread):
    """A factor around 1.0 from a fixed linear congruential sequence."""
    global state
    state = (state * 1103515245 + 12345) % (1 << 31)
    return 1.0 + spread * (state / (1 << 31) - 0.5)


def temporal_level(frame):
    """0 for intra pictures, then 1 .. 5 down the dyadic hierarchy."""
    if frame % INTRA_PERIOD == 0:
        return 0
    level = 5
    while frame % 2 == 0:
        frame //= 2
        level -= 1
    return max(level, 1)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for layer, (fps, intra_bits) in enumerate(LAYERS):
        step = IN_FPS // fps
        with_ilp, without_ilp = [], []
        for frame in range(0, FRAMES, step):
            level = temporal_level(frame)
            own = intra_bits * (1.0 if level == 0 else 0.55 ** level) * noise(0.3)
            if layer == 0:
                gain = 1.0
            elif level == 0:
                gain = 0.45 * noise(0.2)  # intra pictures gain most from the layer below
            else:
                gain = (0.80 + 0.04 * level) * noise(0.15)
            with_ilp.append(int(own * gain))
            without_ilp.append(int(own))
        for name, values in (("with", with_ilp), ("without", without_ilp)):
            path = os.path.join(here, "bits", "l%d_%s_ilp.txt" % (layer, name))
            with open(path, "w") as out:
                for start in range(0, len(values), 10):
                    out.write(" ".join(str(v) for v in values[start:start + 10]) + "\n")


if __name__ == "__main__":
    main()
