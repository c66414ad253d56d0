#!/usr/bin/env python3
"""Runs the analyser's benchmarks and prints each target's measured figure
beside its goal.

usage: measure.py BUILD_DIR INPUT_DIR [--baseline PROGRAM NAME] [--smoke]

BUILD_DIR is a release build with DRAV_BUILD_BENCH on; INPUT_DIR holds the
cases that make_inputs.py wrote; PROGRAM is the analyser built from the
earlier commit NAME that the targets compare with (without it, the solver's
own figures only). First the solver's paths are checked against each other
and the full table, in process. Whole programs are timed with hyperfine
(median of several runs, the programs taking turns) and their peak memory
read from /usr/bin/time (the maximum resident set size). Before anything is
timed, every program that takes part in a comparison runs once in a folder
of its own, and its standard output and decision lists must be
byte-identical to the others'; a difference ends the script with status 1.
A missed goal is only reported. Each case's run is then split into its
phases by PhaseTimes: reading, and per layer the walk over its pictures,
the knapsack's reduction, forward pass and trace-back with how it decided
the candidates, the rest of the decision and writing the list.

A full run also times the layers of 2^22 and 2^24 equal candidates of weight
1 once per program (make_inputs.py --ties), the knapsack's own memory on the
largest as its peak less that of the same layer without room for the
knapsack, and ends with how time and memory grow (make_inputs.py --growth,
and the layers of weight 1 from 2^18 to 2^24 candidates). The figures also go
to BUILD_DIR/bench-results.json.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys

# Turns the compared programs take when they are timed: short turns, so
# that a burst of load on the shared host falls on both programs alike.
ROUNDS = 15

# "Not slower": a ratio that noise alone moves by a few percent either way.
NOT_SLOWER = 0.97

# name: program, relative to the build folder or absolute (--baseline adds one)
PROGRAMS = {
    "solver": "src/test/DRAVAnalyser/DRAVAnalyser",
}

# The cases of the whole-program targets: (case, goal of baseline / solver,
# timed runs of each program, in a full run and in a smoke run).
TARGETS = (
    ("long_layer", 3.0, 45, 3),
    ("long_layer_small", 2.5, 45, 3),
    ("tie_families", 3.0, 45, 3),
    ("classes", 2.0, 45, 3),
    ("million", 2.0, 15, 2),
    ("wide_layer", NOT_SLOWER, 45, 5),
    ("typical", NOT_SLOWER, 60, 10),
    ("tie_identical", NOT_SLOWER, 45, 5),
    ("tie_price_weight", NOT_SLOWER, 45, 5),
    ("tie_classes", NOT_SLOWER, 45, 5),
)

# The estimate of the least a run can take (reading, the least exact
# work, writing), for the cases it gives one: seconds.
LIMITS = {
    "long_layer": 0.010,
    "long_layer_small": 0.006,
    "tie_families": 0.028,
    "million": 0.030,
}

# The layers of weight 1: the largest two taken against the baseline.
TIE_SIZES = (1 << 18, 1 << 20, 1 << 22, 1 << 24)


class Outcome:
    def __init__(self, smoke):
        self.smoke = smoke
        self.rows = []

    def section(self, title):
        self.rows.append((title, None, None, None))

    def add(self, label, goal, measured, met):
        verdict = "" if self.smoke else ("met" if met else "MISSED")
        self.rows.append(("  " + label, goal, measured, verdict))

    def show(self):
        print()
        if self.smoke:
            print("Smoke run: small inputs, the goals do not apply.")
        print("%-60s %-12s %-40s %s" % ("Target", "Goal", "Measured", ""))
        for label, goal, measured, verdict in self.rows:
            if goal is None:
                print(label)
            else:
                print("%-60s %-12s %-40s %s" % (label, goal, measured, verdict))


def config_of(folder):
    return sorted(name for name in os.listdir(folder) if name.endswith(".cfg"))[0]


def summary_of(folder):
    with open(os.path.join(folder, config_of(folder))) as cfg:
        return cfg.readline().strip()


def prepare(folder, where):
    """A fresh folder to run the case in: its configuration and its bits."""
    shutil.rmtree(where, ignore_errors=True)
    os.makedirs(where)
    os.symlink(os.path.join(folder, "bits"), os.path.join(where, "bits"))
    shutil.copy(os.path.join(folder, config_of(folder)), where)


def run_once(build, folder, names, quiet=False, rounds=1, elapsed=None):
    """Runs each program in a copy of the case folder, the programs taking
    turns for that many rounds; checks that all wrote the same; returns the
    median peak resident set size of each, in KiB, and fills elapsed, when
    given, with the median wall time of each in seconds. The address space
    is not randomised (setarch -R), which otherwise moves the figure by a
    few pages from run to run."""
    cfg = config_of(folder)
    peaks, times, outputs = {name: [] for name in names}, {name: [] for name in names}, {}
    for name in names * rounds:
        where = os.path.join(folder, "run " + name)
        prepare(folder, where)
        with open(os.path.join(where, "stdout.out"), "w") as out:
            subprocess.run(["setarch", "-R", "/usr/bin/time", "-f", "%e %M", "-o", "peak.out",
                            os.path.join(build, PROGRAMS[name]), cfg],
                           cwd=where, stdout=out, check=True)
        with open(os.path.join(where, "peak.out")) as peak:
            seconds_taken, kib = peak.read().split()[-2:]
            times[name].append(float(seconds_taken))
            peaks[name].append(int(kib))
        outputs[name] = {}
        for produced in sorted(os.listdir(where)):
            if produced == "stdout.out" or produced.endswith("decisions.txt"):
                with open(os.path.join(where, produced), "rb") as data:
                    outputs[name][produced] = data.read()
    first = names[0]
    for name in names[1:]:
        if outputs[name] != outputs[first]:
            sys.exit("%s: the %s build and the %s build wrote different results"
                     % (os.path.basename(folder), first, name))
    if not quiet:
        print("%s: %s identical (standard output and %d decision lists)"
              % (os.path.basename(folder), " and ".join(names), len(outputs[first]) - 1))
    if elapsed is not None:
        elapsed.update({name: statistics.median(values) for name, values in times.items()})
    return {name: statistics.median(values) for name, values in peaks.items()}


def median_times(build, folder, runs, rounds=1):
    """Median wall time in seconds of each program named in runs, timed that
    many times by hyperfine, in that many rounds in which the programs take
    turns, so that a change in the machine's load falls on all of them
    alike."""
    where = os.path.join(folder, "run timing")
    prepare(folder, where)
    cfg = config_of(folder)
    times = {name: [] for name in runs}
    for name in list(runs) * rounds:
        count = max(1, runs[name] // rounds)
        command = ["hyperfine", "-N", "--style", "basic", "--runs", str(count), "--warmup", "1",
                   "--export-json", "times.json", "-n", name,
                   "%s %s" % (os.path.join(build, PROGRAMS[name]), cfg)]
        # Its warnings about outliers would break up the table; the medians stand.
        subprocess.run(command, cwd=where, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with open(os.path.join(where, "times.json")) as data:
            times[name] += json.load(data)["results"][0]["times"]
    return {name: statistics.median(values) for name, values in times.items()}


def seconds(value):
    if value < 0.1:
        return "%.4f s" % value
    return "%.3f s" % value if value < 10 else "%.1f s" % value


def memory(kib):
    return "%.0f MiB" % (kib / 1024) if kib < 1024 * 1024 else "%.2f GiB" % (kib / 1024 ** 2)


def phases(build, folder, runs=3):
    """PhaseTimes on the case, the median of each figure over the runs: the
    reading, then per layer its phases and how the knapsack decided."""
    where = os.path.join(folder, "run phases")
    prepare(folder, where)
    samples = []
    for _ in range(runs):
        done = subprocess.run([os.path.join(build, "bench/analyser/PhaseTimes"), config_of(folder)],
                              cwd=where, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, check=True)
        sample = {"read": 0.0, "layers": []}
        for line in done.stderr.splitlines():
            words = line.split()
            if words[0] == "read":
                sample["read"] = float(words[1])
            elif words[0] == "layer":
                layer = {"layer": int(words[1])}
                ways = words.index("ways")
                for key, value in zip(words[2:ways:2], words[3:ways:2]):
                    layer[key] = float(value)
                layer["ways"] = {key: int(value)
                                 for key, value in zip(words[ways + 1::2], words[ways + 2::2])}
                sample["layers"].append(layer)
        samples.append(sample)
    result = {"read": statistics.median(s["read"] for s in samples), "layers": []}
    for i, layer in enumerate(samples[0]["layers"]):
        merged = dict(layer)
        for key in ("walk", "reduce", "solve", "trace", "rest", "write"):
            merged[key] = statistics.median(s["layers"][i][key] for s in samples)
        result["layers"].append(merged)
    return result


WAY_NAMES = (("price0", "price 0"), ("heavy", "too heavy"), ("weight0", "weight 0"),
             ("bound", "bounds"), ("group", "identical items"), ("table", "table"),
             ("subsetsum", "subset sum"))


def path_of(layer):
    """Which steps decided the layer's candidates, and how many each."""
    ways = layer["ways"]
    return ", ".join("%s %d" % (label, ways[key]) for key, label in WAY_NAMES if ways.get(key))


def print_phases(name, result):
    print("%-18s read %8.2f ms" % (name, 1e3 * result["read"]))
    for layer in result["layers"]:
        print("%18s layer %d: walk %.2f, reduce %.2f, solve %.2f, trace back %.2f, rest %.2f, "
              "write %.2f ms; %d candidates at capacity %d: %s"
              % ("", layer["layer"], 1e3 * layer["walk"], 1e3 * layer["reduce"],
                 1e3 * layer["solve"], 1e3 * layer["trace"], 1e3 * layer["rest"],
                 1e3 * layer["write"], layer["candidates"], layer["capacity"], path_of(layer)))


def analyser_case(build, folder, outcome, baseline, runs, time_goal):
    """One generated case, against the baseline when there is one: run time
    at least time_goal times faster, peak memory never above the baseline's."""
    outcome.section("%s: %s" % (os.path.basename(folder), summary_of(folder)))
    names = ["solver"] + ([baseline] if baseline else [])
    peaks = run_once(build, folder, names, rounds=5)
    times = median_times(build, folder, {name: runs for name in names}, rounds=min(ROUNDS, runs))
    figures = {"time": times["solver"], "peak_kib": peaks["solver"]}
    if not baseline:
        outcome.add("run time (no baseline to compare with)", "-", seconds(times["solver"]), True)
        return figures
    ratio = times[baseline] / times["solver"]
    goal = "not slower" if time_goal < 1 else ">= %gx" % time_goal
    outcome.add("run time, %s / solver" % baseline, goal,
                "%.2fx (%s / %s)" % (ratio, seconds(times[baseline]), seconds(times["solver"])),
                ratio >= time_goal)
    outcome.add("peak memory, solver / %s" % baseline, "<= 1x",
                "%.3fx (%s / %s)" % (peaks["solver"] / peaks[baseline], memory(peaks["solver"]),
                                     memory(peaks[baseline])),
                peaks["solver"] <= peaks[baseline])
    figures.update({"baseline_time": times[baseline], "baseline_peak_kib": peaks[baseline],
                    "ratio": ratio})
    return figures


def ties(build, inputs, outcome, baseline):
    """The layers of weight 1, each program once: 2^22 and 2^24 against the
    baseline, the growth from 2^18 up, and the knapsack's own memory on the
    largest (its peak less that of the same layer without room for it)."""
    folder = os.path.join(inputs, "ties")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                 "make_inputs.py"), folder, "--ties"],
                   check=True, stdout=subprocess.DEVNULL)
    figures = {}
    for size in TIE_SIZES:
        case = os.path.join(folder, "ties_%d" % size)
        names = ["solver"] + ([baseline] if baseline and size >= 1 << 22 else [])
        elapsed = {}
        peaks = run_once(build, case, names, elapsed=elapsed)
        figures[size] = {"time": elapsed["solver"], "peak_kib": peaks["solver"]}
        if len(names) > 1:
            figures[size].update({"baseline_time": elapsed[baseline],
                                  "baseline_peak_kib": peaks[baseline]})
        figures[size]["phases"] = phases(build, case, runs=1)
    largest = TIE_SIZES[-1]
    tables = os.path.join(folder, "tables_%d" % largest)
    elapsed = {}
    tables_kib = run_once(build, tables, ["solver"], quiet=True, elapsed=elapsed)["solver"]
    figures["tables_kib"] = tables_kib
    for size, goal in ((1 << 22, 10), (1 << 24, None)):
        row = figures[size]
        outcome.section("ties_%d: %s" % (size, summary_of(os.path.join(folder, "ties_%d" % size))))
        if "baseline_time" in row:
            ratio = row["baseline_time"] / row["time"]
            if goal:
                outcome.add("run time, %s / solver (one run each)" % baseline, ">= %gx" % goal,
                            "%.1fx (%s / %s)" % (ratio, seconds(row["baseline_time"]),
                                                 seconds(row["time"])), ratio >= goal)
            else:
                outcome.add("run time, %s / solver (one run each)" % baseline, "-",
                            "%.1fx (%s / %s)" % (ratio, seconds(row["baseline_time"]),
                                                 seconds(row["time"])), True)
            outcome.add("peak memory, solver / %s" % baseline, "<= 1x",
                        "%.3fx (%s / %s)" % (row["peak_kib"] / row["baseline_peak_kib"],
                                             memory(row["peak_kib"]),
                                             memory(row["baseline_peak_kib"])),
                        row["peak_kib"] <= row["baseline_peak_kib"])
    growth_ratio = figures[largest]["time"] / figures[1 << 22]["time"]
    outcome.add("run time, 2^24 / 2^22 candidates", "<= 6x",
                "%.2fx (%s / %s)" % (growth_ratio, seconds(figures[largest]["time"]),
                                     seconds(figures[1 << 22]["time"])), growth_ratio <= 6)
    own = figures[largest]["peak_kib"] - tables_kib
    outcome.add("the knapsack's own memory above the tables", "<= 128 MiB",
                "%s (%s, the tables alone %s)" % (memory(own), memory(figures[largest]["peak_kib"]),
                                                  memory(tables_kib)), own <= 128 * 1024)
    print()
    print("Layers of weight 1 (solver build, one run each):")
    for size in TIE_SIZES:
        row = figures[size]
        print("  2^%-3d candidates  %-10s %-10s" % (size.bit_length() - 1, seconds(row["time"]),
                                                      memory(row["peak_kib"])))
        print_phases("", row["phases"])
    return figures


def growth(build, inputs):
    """Time and peak memory of the solver build over the growth cases."""
    folder = os.path.join(inputs, "growth")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                 "make_inputs.py"), folder, "--growth"],
                   check=True, stdout=subprocess.DEVNULL)
    print()
    print("Growth (solver build): %-12s %-10s %-8s %-10s %-12s %s"
          % ("candidates", "capacity", "frames", "run time", "peak memory", "ns per candidate"))
    rows = []
    for name in sorted(os.listdir(folder), key=lambda n: [int(x) for x in n.split("_")[1:]]):
        case = os.path.join(folder, name)
        candidates, capacity = [int(x) for x in name.split("_")[1:]]
        peak = run_once(build, case, ["solver"], quiet=True)["solver"]
        time = median_times(build, case, {"solver": 3})["solver"]
        rows.append({"candidates": candidates, "capacity": capacity, "time": time,
                     "peak_kib": peak})
        print("%22s %-12d %-10d %-8d %-10s %-12s %.0f"
              % ("", candidates, capacity, 2 * candidates, seconds(time), memory(peak),
                 time * 1e9 / candidates))
    return rows


def cross_check(build, smoke):
    """The solver's paths against each other and the full table, in process."""
    command = [os.path.join(build, "bench/analyser/KnapsackCrossCheck")] + (["--smoke"] if smoke else [])
    if subprocess.run(command).returncode != 0:
        sys.exit("the knapsack's paths disagree")


def machine():
    """The processor's name and its flags of interest."""
    model = "unknown processor"
    flags = set()
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
            elif line.startswith("flags"):
                flags = set(line.split(":", 1)[1].split())
    vectors = [name for name in ("avx2", "avx512f") if name in flags]
    return "%s (%s)" % (model, ", ".join(vectors) if vectors else "no AVX2 or AVX-512")


def kernel(build, workdir, outcome, smoke):
    out = os.path.join(workdir, "kernel.json")
    command = [os.path.join(build, "bench/analyser/KnapsackBench"), "--benchmark_out=" + out,
               "--benchmark_out_format=json"]
    if smoke:
        command += ["--smoke", "--benchmark_min_time=0.01"]
    subprocess.run(command, check=True)
    with open(out) as data:
        report = json.load(data)
    found = {b["name"].replace("/real_time", ""): b for b in report["benchmarks"]}
    outcome.section("knapsack kernel, in process (table cells = items x (capacity + 1))")
    cells = "262144" if not smoke else "4096"
    portable = found["RowUpdate/portable/" + cells]["cells/s"]
    for name in ("avx2", "avx512"):
        vectorised = found.get("RowUpdate/%s/%s" % (name, cells), {}).get("cells/s")
        if vectorised is not None:
            outcome.add("row update, %s cells, %s" % (cells, name), "several G/s",
                        "%.2f G cells/s (portable %.2f G)" % (vectorised / 1e9, portable / 1e9),
                        vectorised >= 2e9)
    return report


def print_gates(report):
    """The gates' figures from KnapsackBench: each step against what would
    run without it."""
    found = {b["name"].replace("/real_time", ""): b["real_time"] for b in report["benchmarks"]
             if b["name"].startswith("Gate/")}
    print()
    print("Gates (KnapsackBench, ms):")
    rows = {}
    for name, time in found.items():
        family, variant, size = name.split("/", 3)[1:]
        rows.setdefault((family, size), {})[variant] = time
    for (family, size), variants in rows.items():
        print("  %-24s %-22s %s" % (family, size, ", ".join("%s %.3f" % (variant, time)
                                                         for variant, time in variants.items())))


def main():
    args = sys.argv[1:]
    smoke = args[-1:] == ["--smoke"]
    args = args[:-1] if smoke else args
    baseline = None
    if len(args) == 5 and args[2] == "--baseline":
        baseline = args[4]
        PROGRAMS[baseline] = os.path.abspath(args[3])
    elif len(args) != 2:
        sys.exit(__doc__.splitlines()[3])
    build, inputs = os.path.abspath(args[0]), os.path.abspath(args[1])
    outcome = Outcome(smoke)
    results = {"processor": machine(), "baseline": baseline, "cases": {}}
    print("Processor: %s" % results["processor"])
    cross_check(build, smoke)
    for name, goal, runs, smoke_runs in TARGETS:
        folder = os.path.join(inputs, name)
        figures = analyser_case(build, folder, outcome, baseline, smoke_runs if smoke else runs,
                                goal)
        figures["phases"] = phases(build, folder, runs=1 if smoke else 3)
        results["cases"][name] = figures
    results["kernel"] = kernel(build, inputs, outcome, smoke)
    print_gates(results["kernel"])
    if not smoke:
        results["ties"] = ties(build, inputs, outcome, baseline)
    outcome.show()
    print()
    print("Phases (solver build, medians of PhaseTimes runs):")
    for name, figures in results["cases"].items():
        print_phases(name, figures["phases"])
    if baseline:
        print()
        print("Against the issue's estimated limits (read + least exact work + write):")
        for name, limit in LIMITS.items():
            figures = results["cases"][name]
            print("  %-18s %s: solver %s, %s %s, limit about %s (solver / limit %.1fx)"
                  % (name, summary_of(os.path.join(inputs, name)), seconds(figures["time"]),
                     baseline, seconds(figures["baseline_time"]), seconds(limit),
                     figures["time"] / limit))
    if not smoke:
        results["growth"] = growth(build, inputs)
    with open(os.path.join(build, "bench-results.json"), "w") as out:
        json.dump(results, out, indent=1)


if __name__ == "__main__":
    main()
