#!/usr/bin/env python3
"""Writes the inputs of the analyser's whole-program benchmarks.

usage: make_inputs.py OUTDIR [--smoke | --growth | --ties]

Each case is a folder OUTDIR/<case> holding case.cfg and its bits/ files,
run from inside that folder:
- long_layer: 100,000 candidates at a capacity near 2^18 (250,000);
  long_layer_small the same count at 65,536; with --smoke, 5,000 each;
- wide_layer: 3,000 candidates (300 with --smoke);
- huge_values: long_layer's pictures with 1.9 times its bits, near the
  largest budget that 32 bits hold for them: one halving more, values of
  four and five digits;
- million: 1,000,000 candidates of a few hundred bits (20,000);
- million_knapsack: 1,000,000 candidates (20,000) that all reach the
  knapsack after a halving (none of weight or price 0): weights of 1 to 64
  and prices of 1 to 800, about 51,000 distinct pairs;
- classes: 100,000 candidates drawn from 36 (weight, price) classes (5,000);
- tie_families: 30,000 candidates of three ratios, 20,000 of them of one
  ratio around the break, no bound deciding them (3,000);
- the layers of ties tie_identical, tie_price_weight, tie_classes (3,000
  candidates, 300 with --smoke);
- typical: the shipped three-layer example, copied as it is.
--growth writes instead the cases growth_<candidates>_<capacity> of GROWTH;
--ties the layers of equal candidates of weight 1 at a capacity near
262,144, ties_<n> for n = 2^18, 2^20, 2^22 and 2^24, and tables_<2^24>: the
largest of them at a ratio of 1, which leaves the knapsack nothing, so that
its run takes what the tables take.

The layers of the first cases are two, at 30 and 60 pictures per second
over a 60 Hz input: every picture of layer 0 has a picture of layer 1 at the
same frame index, and every one of those is a knapsack candidate (it costs a
few extra bits without inter-layer prediction and saves more below). The
pictures follow a hierarchical GOP with an intra picture every 32 frames.
The bit magnitudes are chosen so that the candidates' extra bits add up to
TIGHTNESS times the capacity the knapsack gets, and the tolerated ratio so
that this capacity lands on the target: CAPACITY, near the top of the range
that the analyser hands to the knapsack, unless a case says otherwise (0: a
ratio of 1, which leaves the knapsack almost nothing). So the knapsack has
to choose, and the solver's row bounds save what they would on real
streams, no more.

The layers of given (weight, price) candidates (classes, the families, the
ties) are two at one picture per second: every picture is a candidate of
that weight and price, and the ratio leaves the knapsack about its target.
The numbers come from seeded generators: every run writes the same files.
"""
import os
import random
import shutil
import struct
import sys

# The shipped example's GOP: intra every 32 frames, dyadic levels below.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples"))
from make_example import temporal_level  # noqa: E402

IN_FPS = 60
TIGHTNESS = 3.0
CAPACITY = 250000
INTRA_BITS = 30000.0  # bits of an intra picture of layer 1, before the last scaling
MAX_CAPACITY = 0x40000
BUDGET_LIMIT = 0.75 * 2 ** 31

# name: (candidates, candidates in a smoke run, capacity)
CASES = {
    "wide_layer": (3000, 300, CAPACITY),
    "long_layer": (100000, 5000, CAPACITY),
    "long_layer_small": (100000, 5000, 65536),
}

# Candidates of the layers of ties, and in a smoke run; their capacity.
TIE_CANDIDATES = (3000, 300)
TIE_CAPACITY = (250000, 25000)
# Candidates of the classes and of the tie families, and in a smoke run.
CLASS_CANDIDATES = (100000, 5000)
FAMILY_CANDIDATES = (30000, 3000)
# --ties: the powers of two of the layers of weight 1, the largest also
# without room for the knapsack.
TIE_POWERS = (18, 20, 22, 24)


# --growth: (candidates, capacity) for how time and memory grow with the
# capacity, with the candidates, and with the frames alone (capacity 0).
GROWTH = ((3000, 16384), (3000, 65536), (3000, CAPACITY), (1000, CAPACITY), (10000, CAPACITY),
          (30000, CAPACITY), (100000, CAPACITY), (300000, CAPACITY), (1000000, CAPACITY),
          (10000, 0), (100000, 0))


def shape(frames, seed):
    """Bits per picture before scaling: base (with = without) and layer 1
    (with, without) at every frame index, layer 1's gain always below 1."""
    rng = random.Random(seed)
    base, high = [], []
    for frame in range(frames):
        level = temporal_level(frame)
        own = (1.0 if level == 0 else 0.55 ** level) * rng.uniform(0.85, 1.15)
        if frame % 2 == 0:
            base.append(1.4 * own * rng.uniform(0.85, 1.15))
        gain = (0.45 if level == 0 else 0.80 + 0.03 * level) * rng.uniform(0.85, 1.05)
        high.append((own * min(gain, 0.97), own))
    return base, high


def quantise(base, high, scale):
    """Whole bits; without prediction always at least one more than with."""
    base_bits = [max(int(b * scale), 2) for b in base]
    high_bits = []
    for with_ilp, without_ilp in high:
        with_bits = max(int(with_ilp * scale), 1)
        high_bits.append((with_bits, max(int(without_ilp * scale), with_bits + 1)))
    return base_bits, high_bits


def walk(base_bits, high_bits):
    """Anchor of layer 1, bits the walk takes, candidate weights and prices."""
    anchor = sum(base_bits) + sum(w for w, _ in high_bits)
    taken, weights, prices = 0, [], []
    for frame, (with_ilp, without_ilp) in enumerate(high_bits):
        if frame % 2:
            taken += with_ilp
            continue
        below = base_bits[frame // 2]
        delta = without_ilp - with_ilp
        assert 0 < delta < below, "every shared picture must be a candidate"
        weights.append(delta)
        prices.append(below - delta)
        taken += with_ilp + below
    return anchor, taken, weights, prices


def float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def capacity_of(ratio, anchor, taken):
    """The capacity as the analyser's release build computes it."""
    budget = int(float32(float32(ratio) * float32(anchor)) + 0.5)
    left = budget - taken
    shift = 0
    while left > MAX_CAPACITY:
        left >>= 1
        shift += 1
    return left, shift


def write_case(folder, candidates, seed, target=CAPACITY, magnify=1.0):
    """Writes one case whose capacity after scaling is about target; at 0,
    the tolerated ratio is 1 and the knapsack gets (almost) nothing. magnify
    multiplies every bit count (and the capacity before the halvings) once
    the scale is found."""
    frames = 2 * candidates
    base, high = shape(frames, seed)
    # First with intra pictures of about INTRA_BITS to learn the budget, then
    # scaled so that the budget left after the walk is target times a power
    # of two (only above half the largest capacity is it halved at all).
    # Long runs get fewer halvings and so smaller pictures: the budget, about
    # the bits taken plus the capacity times 2^shift, must stay well inside
    # 32 bits (BUDGET_LIMIT).
    anchor, taken, weights, _ = walk(*quantise(base, high, INTRA_BITS))
    left = sum(weights) / TIGHTNESS
    shift = 0
    while (target > MAX_CAPACITY // 2 and target * (2 << shift) <= left
           and target * (2 << shift) * (taken / left + 1) < BUDGET_LIMIT):
        shift += 1
    scale = INTRA_BITS * target * (1 << shift) / left if target > 0 else INTRA_BITS
    base_bits, high_bits = quantise(base, high, scale * magnify)
    anchor, taken, weights, prices = walk(base_bits, high_bits)
    if target == 0:
        ratio_text = "1.00"
    else:
        ratio_text = repr(float("%.7f" % ((taken + magnify * target * (1 << shift)) / anchor)))
    capacity, shift = capacity_of(float(ratio_text), anchor, taken)
    # At ratio 1 the single-precision anchor leaves a few bits either way (the
    # analyser warns when it is below 0 and takes 0).
    capacity = max(capacity, 0)
    expected = magnify * target
    while expected > MAX_CAPACITY:
        expected /= 2
    assert abs(capacity - expected) <= max(expected / 50, 256)
    assert float32(float(ratio_text)) * anchor < 2 ** 31 and sum(prices) >> shift < 2 ** 31

    os.makedirs(os.path.join(folder, "bits"), exist_ok=True)
    files = {
        "l0_with_ilp.txt": base_bits,
        "l0_without_ilp.txt": base_bits,
        "l1_with_ilp.txt": [w for w, _ in high_bits],
        "l1_without_ilp.txt": [wo for _, wo in high_bits],
    }
    for name, values in files.items():
        with open(os.path.join(folder, "bits", name), "w") as out:
            for start in range(0, len(values), 10):
                out.write(" ".join(str(v) for v in values[start:start + 10]) + "\n")
    with open(os.path.join(folder, "case.cfg"), "w") as out:
        out.write("Benchmark: %d candidates, capacity %d after %d halvings\n"
                  % (candidates, capacity, shift))
        out.write("----------------------------------------\n")
        out.write("2          number of layers\n%d     number of frames\n%d         input frame rate\n"
                  % (frames, IN_FPS))
        for layer, (ratio, fps) in enumerate((("1.00", 30), (ratio_text, 60))):
            out.write("----------------------------------------\n")
            out.write("layer %d\n%s  tolerable ratio\n%d         frame rate\n" % (layer, ratio, fps))
            out.write("bits/l%d_without_ilp.txt\nbits/l%d_with_ilp.txt\nl%d_decisions.txt\n"
                      % (layer, layer, layer))
        out.write("----------------------------------------\n")
    scaled = [w >> shift for w in weights]
    print("%-22s %7d candidates, capacity %6d, candidate weights %s x capacity"
          % (os.path.basename(folder), candidates, capacity,
             "%.2f" % (sum(scaled) / capacity) if capacity > 0 else "-"))


def write_values(path, values):
    with open(path, "w") as out:
        for start in range(0, len(values), 10):
            out.write(" ".join(str(v) for v in values[start:start + 10]) + "\n")


def write_tie_case(folder, items, target, summary, halvings=0):
    """Two layers at one picture per second: every picture is a candidate
    of the given (weight, price), and the ratio leaves about target times
    2^halvings to the knapsack, which the halvings bring to about target."""
    with_bits = 1
    base_bits = [weight + price for weight, price in items]
    high_bits = [(with_bits, with_bits + weight) for weight, _ in items]
    anchor = sum(base_bits) + with_bits * len(items)
    ratio_text = "%.7f" % (1 + target * (1 << halvings) / anchor)
    capacity, shift = capacity_of(float(ratio_text), anchor, anchor)
    assert shift == halvings and 0 < capacity <= MAX_CAPACITY
    os.makedirs(os.path.join(folder, "bits"), exist_ok=True)
    write_values(os.path.join(folder, "bits", "l0.txt"), base_bits)
    write_values(os.path.join(folder, "bits", "l1_with_ilp.txt"), [w for w, _ in high_bits])
    write_values(os.path.join(folder, "bits", "l1_without_ilp.txt"), [wo for _, wo in high_bits])
    with open(os.path.join(folder, "case.cfg"), "w") as out:
        out.write("Benchmark: %d candidates of %s, capacity %d\n" % (len(items), summary, capacity))
        out.write("----------------------------------------\n")
        out.write("2          number of layers\n%d     number of frames\n1         input frame rate\n"
                  % len(items))
        for layer, (ratio, without, with_ilp) in enumerate(
                (("1.00", "l0.txt", "l0.txt"), (ratio_text, "l1_without_ilp.txt", "l1_with_ilp.txt"))):
            out.write("----------------------------------------\n")
            out.write("layer %d\n%s  tolerable ratio\n1         frame rate\n" % (layer, ratio))
            out.write("bits/%s\nbits/%s\nl%d_decisions.txt\n" % (without, with_ilp, layer))
        out.write("----------------------------------------\n")
    print("%-22s %7d candidates of %s, capacity %6d"
          % (os.path.basename(folder), len(items), summary, capacity))


def tie_cases(outdir, smoke):
    """Layers where bounds meet: the reduction must not slow them down."""
    count, target = TIE_CANDIDATES[smoke], TIE_CAPACITY[smoke]
    rng = random.Random(11)
    weight = 3 * target // count  # their weights three times the capacity
    write_tie_case(os.path.join(outdir, "tie_identical"), [(weight, weight + 50)] * count,
                   target, "weight %d, price %d" % (weight, weight + 50))
    weights = [rng.randint(1, 2 * weight) for _ in range(count)]
    write_tie_case(os.path.join(outdir, "tie_price_weight"), [(w, w) for w in weights], target,
                   "price = weight")
    write_tie_case(os.path.join(outdir, "tie_classes"),
                   [(w, w * rng.randint(1, 3)) for w in weights], target,
                   "three ratios (price 1, 2 or 3 x weight)")


def classes_case(outdir, smoke):
    """Candidates from 36 (weight, price) classes: weights 1 to 6, prices
    3 or 4 times the weight, less 1, even or plus 1. Bounds decide the
    classes far from the break; many copies of those near it are left."""
    rng = random.Random(13)
    pairs = [(w, r * w + d) for w in range(1, 7) for r in (3, 4) for d in (-1, 0, 1)]
    items = [rng.choice(pairs) for _ in range(CLASS_CANDIDATES[smoke])]
    write_tie_case(os.path.join(outdir, "classes"), items,
                   sum(w for w, _ in items) // 3, "36 (weight, price) classes")


def families_case(outdir, smoke):
    """Three families of one price per weight each: a sixth of the
    candidates at 3 x weight, fixed in by the bounds, a sixth at 1 x weight,
    fixed out, and the rest at 2 x weight, around the break, which the
    capacity leaves about 1.27 times too heavy: no bound decides them."""
    rng = random.Random(5)
    items = []
    for _ in range(FAMILY_CANDIDATES[smoke]):
        draw = rng.random()
        if draw < 1 / 6:
            weight = rng.randint(2, 6)
            items.append((weight, 3 * weight))
        elif draw < 5 / 6:
            weight = rng.randint(1, 29)
            items.append((weight, 2 * weight))
        else:
            weight = rng.randint(2, 6)
            items.append((weight, weight))
    better = sum(w for w, p in items if p == 3 * w)
    middle = sum(w for w, p in items if p == 2 * w)
    write_tie_case(os.path.join(outdir, "tie_families"), items, better + int(middle / 1.275),
                   "three families of one price per weight")


def million_knapsack_case(outdir, smoke):
    """A million candidates that all reach the knapsack: one halving, which
    takes from each weight and price a remainder of 0 or 1 and leaves
    weights of 1 to 64 and prices of 1 to 800 (the anchor stays in 32 bits)."""
    rng = random.Random(17)
    items = []
    for _ in range(20000 if smoke else 1000000):
        weight, price = rng.randint(1, 64), rng.randint(1, 800)
        items.append((2 * weight + rng.randint(0, 1), 2 * price + rng.randint(0, 1)))
    write_tie_case(os.path.join(outdir, "million_knapsack"), items, 200000 if smoke else 262000,
                   "weights 1 to 64, prices 1 to 800 after a halving", halvings=1)


def ties_cases(outdir):
    """Equal candidates of weight 1 and price 1, the layers of the tests'
    largest ties, at a capacity near 262,144; the largest also at a ratio of
    1 (capacity 0), which takes the tables alone."""
    for power in TIE_POWERS:
        write_tie_case(os.path.join(outdir, "ties_%d" % (1 << power)), [(1, 1)] * (1 << power),
                       262000, "weight 1, price 1")
    largest = os.path.join(outdir, "ties_%d" % (1 << TIE_POWERS[-1]))
    tables = os.path.join(outdir, "tables_%d" % (1 << TIE_POWERS[-1]))
    shutil.rmtree(tables, ignore_errors=True)
    os.makedirs(tables)
    os.symlink(os.path.join(largest, "bits"), os.path.join(tables, "bits"))
    with open(os.path.join(largest, "case.cfg")) as cfg, \
            open(os.path.join(tables, "case.cfg"), "w") as out:
        layer = 0
        for line in cfg:
            if line.startswith("layer "):
                layer = int(line.split()[1])
            if layer == 1 and line.endswith("tolerable ratio\n"):
                line = "1.00  tolerable ratio\n"
            out.write(line.replace("Benchmark: ", "Benchmark (the tables alone): ", 1))
    print("%-22s the same layer at a ratio of 1: the knapsack gets nothing" % os.path.basename(tables))


def main():
    modes = ([], ["--smoke"], ["--growth"], ["--ties"])
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in modes:
        sys.exit(__doc__.splitlines()[2])
    outdir = sys.argv[1]
    if sys.argv[2:] == ["--growth"]:
        for candidates, target in GROWTH:
            write_case(os.path.join(outdir, "growth_%d_%d" % (candidates, target)),
                       candidates, 7, target)
        return
    if sys.argv[2:] == ["--ties"]:
        ties_cases(outdir)
        return
    smoke = sys.argv[2:] == ["--smoke"]
    for seed, (name, (count, smoke_count, target)) in enumerate(CASES.items(), start=1):
        write_case(os.path.join(outdir, name), smoke_count if smoke else count, seed, target)
    write_case(os.path.join(outdir, "huge_values"), CASES["long_layer"][smoke], 2, CAPACITY,
               magnify=1.9)
    write_case(os.path.join(outdir, "million"), 20000 if smoke else 1000000, 3)
    million_knapsack_case(outdir, smoke)
    classes_case(outdir, smoke)
    families_case(outdir, smoke)
    tie_cases(outdir, smoke)
    examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
    typical = os.path.join(outdir, "typical")
    shutil.rmtree(typical, ignore_errors=True)
    shutil.copytree(examples, typical, ignore=shutil.ignore_patterns("*decisions.txt", "*.py"))
    print("%-22s the shipped three-layer example (300 frames, 15/30/60 over 60)" % "typical")


if __name__ == "__main__":
    main()
