#!/usr/bin/env python3
"""Runs the analyser's benchmarks and prints each target's measured figure
beside its goal.

usage: measure.py BUILD_DIR INPUT_DIR [--baseline PROGRAM NAME] [--smoke]

BUILD_DIR is a release build with DRAV_BUILD_BENCH on; INPUT_DIR holds the
cases that make_inputs.py wrote; PROGRAM is the analyser built from the
earlier commit NAME that the targets compare with (without it, the
analyser against the limit alone). First the solver's paths are checked
against each other and the full table, in process. Before anything is
timed, every program that takes part in a comparison runs once in a folder
of its own, and its standard output and decision lists must be
byte-identical to the others'; a difference ends the script with status 1.
A missed goal is only reported.

Each case is timed with hyperfine, the programs taking turns (the analyser,
the baseline, and Limit, the least a run can take: Limit.cpp says what it
does), and their peak memory read from /usr/bin/time (the maximum resident
set size). The limit of a case is Limit's time plus the least exact
knapsack time measured on the case's candidates: the knapsack's own, its
phases in PhaseTimes. Two states of memory: back to back, the runs one
after another, and after idle, each run after IDLE_SECONDS of sleep, in
which the host takes the memory freed by the run before back, so that the
run faults every page in anew from the host. Each case's run is then split
into its phases by PhaseTimes: reading, and per layer the walk over its
pictures, the knapsack's reduction, forward pass and trace-back with how it
decided the candidates, the rest of the decision and writing the list.

A full run also has the layers of 2^22 and 2^24 equal candidates of weight
1 (make_inputs.py --ties) among its cases, the knapsack's own memory on the
largest as its peak less that of the same layer without room for the
knapsack, and ends with how time and memory grow (make_inputs.py --growth,
and the layers of weight 1 from 2^18 to 2^24 candidates), beside the limit.
The figures also go to BUILD_DIR/bench-results.json.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys

# Turns the compared programs take when they are timed: short turns, so
# that a burst of load on the shared host falls on all of them alike.
ROUNDS = 15

# "Not slower": a ratio that noise alone moves by a few percent either way.
NOT_SLOWER = 0.95

# The analyser's time at most this many times the limit's, in both states.
LIMIT_GOAL = 1.5

# Peak memory at most this share of the baseline's on the largest layers.
MEMORY_GOAL = 0.75

# The pause before each run after idle, and the runs of each program then;
# a smoke run pauses a second, which checks the path, not the state.
IDLE_SECONDS = 5
IDLE_RUNS = 3
SMOKE_IDLE_SECONDS = 1

# name: program, relative to the build folder or absolute (--baseline adds one)
PROGRAMS = {
    "solver": "src/test/DRAVAnalyser/DRAVAnalyser",
    "limit": "bench/analyser/Limit",
}

# The cases of the goal table: (case, what it is, timed runs of each program
# back to back, in a full run and in a smoke run). The layers of weight 1
# join them in a full run (TIE_GOALS).
GOAL_CASES = (
    ("long_layer", "full: 100,000 candidates at about 2^18", 45, 3),
    ("huge_values", "huge: the same pictures with 1.9 times the bits", 45, 3),
    ("tie_families", "ties: 30,000 candidates, three families", 45, 3),
    ("classes", "groups: 100,000 candidates of 36 classes", 45, 3),
    ("million", "million: 1,000,000 candidates, mostly weight 0", 15, 2),
    ("million_knapsack", "million2: 1,000,000 reaching the knapsack", 15, 2),
)
TIE_GOALS = (
    (1 << 22, "2^22 candidates of weight 1", 5),
    (1 << 24, "2^24 candidates of weight 1", 3),
)
# The other cases: not slower than the baseline, the limit beside them.
OTHER_CASES = (
    ("long_layer_small", 45, 3),
    ("wide_layer", 45, 5),
    ("typical", 60, 10),
    ("tie_identical", 45, 5),
    ("tie_price_weight", 45, 5),
    ("tie_classes", 45, 5),
)

# The layers of weight 1 of the growth table; the largest two are goal cases.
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
        print("%-60s %-12s %-46s %s" % ("Target", "Goal", "Measured", ""))
        for label, goal, measured, verdict in self.rows:
            if goal is None:
                print(label)
            else:
                print("%-60s %-12s %-46s %s" % (label, goal, measured, verdict))


def config_of(folder):
    return sorted(name for name in os.listdir(folder) if name.endswith(".cfg"))[0]


def summary_of(folder):
    with open(os.path.join(folder, config_of(folder))) as cfg:
        return cfg.readline().strip()


def list_names(folder):
    """The decision list of each enhancement layer, as the configuration
    names them: a value line's first word, six lines to a layer."""
    with open(os.path.join(folder, config_of(folder))) as cfg:
        words = [line.split()[0] for line in cfg.readlines()[2:]
                 if line.strip() and not line.startswith("-")]
    return [words[3 + 6 * layer + 5] for layer in range(1, int(words[0]))]


def prepare(folder, where):
    """A fresh folder to run the case in: its configuration and its bits."""
    shutil.rmtree(where, ignore_errors=True)
    os.makedirs(where)
    os.symlink(os.path.join(folder, "bits"), os.path.join(where, "bits"))
    shutil.copy(os.path.join(folder, config_of(folder)), where)


def command(build, folder, name, lines):
    """The command line of a program on the case; Limit also gets the
    lines of each layer's list."""
    program = os.path.join(build, PROGRAMS[name])
    return [program, config_of(folder)] + ([str(n) for n in lines] if name == "limit" else [])


def run_once(build, folder, names, quiet=False, rounds=1, elapsed=None):
    """Runs each program in a copy of the case folder, the programs taking
    turns for that many rounds; checks that all analysers wrote the same;
    returns the median peak resident set size of each, in KiB, and the
    lines of each layer's list, and fills elapsed, when given, with the
    median wall time of each in seconds. Limit runs after the analysers,
    with their lines. The address space is not randomised (setarch -R),
    which otherwise moves the figure by a few pages from run to run."""
    peaks, times, outputs = {name: [] for name in names}, {name: [] for name in names}, {}
    analysers = [name for name in names if name != "limit"]
    lines = []
    for name in (analysers + (["limit"] if "limit" in names else [])) * rounds:
        where = os.path.join(folder, "run " + name)
        prepare(folder, where)
        # Standard error holds the analysers' warnings, which this one and the
        # baseline need not share; it would break up the tables.
        with open(os.path.join(where, "stdout.out"), "w") as out, \
                open(os.path.join(where, "stderr.out"), "w") as err:
            subprocess.run(["setarch", "-R", "/usr/bin/time", "-f", "%e %M", "-o", "peak.out"]
                           + command(build, folder, name, lines),
                           cwd=where, stdout=out, stderr=err, check=True)
        with open(os.path.join(where, "peak.out")) as peak:
            seconds_taken, kib = peak.read().split()[-2:]
            times[name].append(float(seconds_taken))
            peaks[name].append(int(kib))
        if name == "limit":
            continue
        outputs[name] = {}
        for produced in sorted(os.listdir(where)):
            if produced == "stdout.out" or produced.endswith("decisions.txt"):
                with open(os.path.join(where, produced), "rb") as data:
                    outputs[name][produced] = data.read()
        if not lines:
            for listed in list_names(folder):
                with open(os.path.join(where, listed), "rb") as data:
                    lines.append(data.read().count(b"\n"))
    first = analysers[0]
    for name in analysers[1:]:
        if outputs[name] != outputs[first]:
            sys.exit("%s: the %s build and the %s build wrote different results"
                     % (os.path.basename(folder), first, name))
    if not quiet and len(analysers) > 1:
        print("%s: %s identical (standard output and %d decision lists)"
              % (os.path.basename(folder), " and ".join(analysers), len(outputs[first]) - 1))
    if elapsed is not None:
        elapsed.update({name: statistics.median(values) for name, values in times.items()})
    return {name: statistics.median(values) for name, values in peaks.items()}, lines


def median_times(build, folder, runs, lines, rounds=1, idle=0):
    """Median wall time in seconds of each program named in runs, timed that
    many times by hyperfine, in that many rounds in which the programs take
    turns, so that a change in the machine's load falls on all of them
    alike. With idle, each run comes after that many seconds of sleep and
    without a warm-up run: the memory state after idle."""
    where = os.path.join(folder, "run timing")
    prepare(folder, where)
    times = {name: [] for name in runs}
    for name in list(runs) * rounds:
        count = max(1, runs[name] // rounds)
        hyperfine = ["hyperfine", "-N", "--style", "basic", "--runs", str(count),
                     "--export-json", "times.json", "-n", name]
        hyperfine += ["--prepare", "sleep %g" % idle, "--warmup", "0"] if idle else ["--warmup", "1"]
        # Its warnings about outliers would break up the table; the medians stand.
        subprocess.run(hyperfine + [" ".join(command(build, folder, name, lines))], cwd=where,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(where, "times.json")) as data:
            times[name] += json.load(data)["results"][0]["times"]
    return {name: statistics.median(values) for name, values in times.items()}


def seconds(value):
    if value < 0.1:
        return "%.2f ms" % (1e3 * value)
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


def knapsack_seconds(result):
    """The knapsack's own time over the case's layers: reduction, forward
    pass and trace-back."""
    return sum(layer["reduce"] + layer["solve"] + layer["trace"] for layer in result["layers"])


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


def measure_case(build, folder, baseline, runs, idle, phase_runs):
    """One case: the outputs checked, peak memory, times back to back and,
    with idle (runs, seconds), after idle; the phases; the limit."""
    names = ["solver"] + ([baseline] if baseline else []) + ["limit"]
    peaks, lines = run_once(build, folder, names, rounds=1 if runs <= 5 else 5)
    figures = {"peak_kib": peaks, "lines": lines}
    figures["phases"] = phases(build, folder, runs=phase_runs)
    figures["knapsack"] = knapsack_seconds(figures["phases"])
    figures["warm"] = median_times(build, folder, {name: runs for name in names}, lines,
                                   rounds=min(ROUNDS, runs))
    if idle:
        figures["idle"] = median_times(build, folder, {name: idle[0] for name in names}, lines,
                                       rounds=idle[0], idle=idle[1])
    return figures


def limit_of(figures, state):
    """The limit in a state: Limit's time plus the knapsack's."""
    return figures[state]["limit"] + figures["knapsack"]


def judge_case(outcome, name, title, figures, baseline, memory_goal=None):
    """The case's rows of the target table."""
    outcome.section("%s (%s)" % (title, name))
    for state, label in (("warm", "back to back"), ("idle", "after idle")):
        if state not in figures:
            continue
        times = figures[state]
        ratio = times["solver"] / limit_of(figures, state)
        outcome.add("solver / limit, %s" % label, "<= %gx" % LIMIT_GOAL,
                    "%.2fx (%s / %s + knapsack %s)" % (ratio, seconds(times["solver"]),
                                                       seconds(times["limit"]),
                                                       seconds(figures["knapsack"])),
                    ratio <= LIMIT_GOAL)
        if baseline:
            ratio = times[baseline] / times["solver"]
            outcome.add("run time, %s / solver, %s" % (baseline, label), ">= %gx" % NOT_SLOWER,
                        "%.2fx (%s / %s)" % (ratio, seconds(times[baseline]),
                                             seconds(times["solver"])), ratio >= NOT_SLOWER)
    peaks = figures["peak_kib"]
    if baseline:
        share = peaks["solver"] / peaks[baseline]
        goal = memory_goal or 1
        outcome.add("peak memory, solver / %s" % baseline, "<= %gx" % goal,
                    "%.3fx (%s / %s; limit %s)" % (share, memory(peaks["solver"]),
                                                   memory(peaks[baseline]),
                                                   memory(peaks["limit"])), share <= goal)


def goal_table(figures_of, titles, baseline):
    """The goal table: each case in both states, the ratios and memory."""
    print()
    print("Goal table (median wall times; limit = Limit + the knapsack's phases):")
    base = baseline or "-"
    print("| case | solver | %s | limit (Limit + knapsack) | solver / limit | after idle: solver "
          "| %s | limit | solver / limit | peak: solver | %s | limit |" % (base, base, base))
    print("|---" * 13 + "|")
    for name, title in titles:
        figures = figures_of[name]
        row = [title]
        for state in ("warm", "idle"):
            if state not in figures:
                row += ["-"] * 4
                continue
            times = figures[state]
            row += [seconds(times["solver"]), seconds(times[baseline]) if baseline else "-",
                    "%s (%s + %s)" % (seconds(limit_of(figures, state)), seconds(times["limit"]),
                                      seconds(figures["knapsack"])),
                    "%.2f" % (times["solver"] / limit_of(figures, state))]
        peaks = figures["peak_kib"]
        row += [memory(peaks["solver"]), memory(peaks[baseline]) if baseline else "-",
                memory(peaks["limit"])]
        print("| " + " | ".join(row) + " |")


def tie_folder(inputs):
    """The layers of weight 1, written once."""
    folder = os.path.join(inputs, "ties")
    if not os.path.isdir(folder):
        subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                     "make_inputs.py"), folder, "--ties"],
                       check=True, stdout=subprocess.DEVNULL)
    return folder


def tables_memory(build, inputs, outcome, largest_kib):
    """The knapsack's own memory on the largest layer: its peak less that
    of the same layer without room for the knapsack."""
    tables = os.path.join(tie_folder(inputs), "tables_%d" % TIE_SIZES[-1])
    tables_kib = run_once(build, tables, ["solver"], quiet=True)[0]["solver"]
    own = largest_kib - tables_kib
    outcome.add("the knapsack's own memory above the tables", "<= 128 MiB",
                "%s (%s, the tables alone %s)" % (memory(own), memory(largest_kib),
                                                  memory(tables_kib)), own <= 128 * 1024)
    return tables_kib


def growth(build, inputs, ties):
    """Time and peak memory of the solver beside the limit over the growth
    cases and the layers of weight 1."""
    folder = os.path.join(inputs, "growth")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                 "make_inputs.py"), folder, "--growth"],
                   check=True, stdout=subprocess.DEVNULL)
    print()
    print("Growth (medians of 3 runs; limit = Limit + the knapsack's phases):")
    print("| candidates | capacity | frames | solver | peak | ns per candidate | limit | "
          "solver / limit |")
    print("|---|---|---|---|---|---|---|---|")
    rows = []
    cases = sorted(os.listdir(folder), key=lambda n: [int(x) for x in n.split("_")[1:]])
    for name in cases:
        case = os.path.join(folder, name)
        candidates, capacity = [int(x) for x in name.split("_")[1:]]
        rows.append(growth_row(build, case, candidates, capacity, 2 * candidates))
    for size in TIE_SIZES:
        case = os.path.join(ties, "ties_%d" % size)
        rows.append(growth_row(build, case, size, 262000, size))
    return rows


def growth_row(build, case, candidates, capacity, frames):
    peaks, lines = run_once(build, case, ["solver", "limit"], quiet=True)
    knapsack = knapsack_seconds(phases(build, case, runs=1))
    times = median_times(build, case, {"solver": 3, "limit": 3}, lines, rounds=3)
    limit = times["limit"] + knapsack
    print("| %d | %d | %d | %s | %s | %.0f | %s | %.2f |"
          % (candidates, capacity, frames, seconds(times["solver"]), memory(peaks["solver"]),
             times["solver"] * 1e9 / candidates, seconds(limit), times["solver"] / limit))
    return {"candidates": candidates, "capacity": capacity, "time": times["solver"],
            "peak_kib": peaks["solver"], "limit": limit}


def cross_check(build, smoke):
    """The solver's paths against each other and the full table, in process."""
    command_line = ([os.path.join(build, "bench/analyser/KnapsackCrossCheck")]
                    + (["--smoke"] if smoke else []))
    if subprocess.run(command_line).returncode != 0:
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
    command_line = [os.path.join(build, "bench/analyser/KnapsackBench"), "--benchmark_out=" + out,
                    "--benchmark_out_format=json"]
    if smoke:
        command_line += ["--smoke", "--benchmark_min_time=0.01"]
    subprocess.run(command_line, check=True)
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
    idle = (1, SMOKE_IDLE_SECONDS) if smoke else (IDLE_RUNS, IDLE_SECONDS)
    titles = []
    for name, title, runs, smoke_runs in GOAL_CASES:
        folder = os.path.join(inputs, name)
        results["cases"][name] = measure_case(build, folder, baseline,
                                              smoke_runs if smoke else runs, idle,
                                              1 if smoke else 3)
        titles.append((name, title))
    ties = None if smoke else tie_folder(inputs)
    for size, title, runs in () if smoke else TIE_GOALS:
        name = "ties_%d" % size
        results["cases"][name] = measure_case(build, os.path.join(ties, name), baseline, runs,
                                              idle, 1)
        titles.append((name, title))
    for name, title in titles:
        judge_case(outcome, name, title, results["cases"][name], baseline,
                   MEMORY_GOAL if name.startswith("ties_") else None)
    if not smoke:
        results["tables_kib"] = tables_memory(build, inputs, outcome,
                                              results["cases"]["ties_%d" % TIE_SIZES[-1]]
                                              ["peak_kib"]["solver"])
    for name, runs, smoke_runs in OTHER_CASES:
        folder = os.path.join(inputs, name)
        results["cases"][name] = measure_case(build, folder, baseline,
                                              smoke_runs if smoke else runs, None,
                                              1 if smoke else 3)
        judge_case(outcome, name, summary_of(folder), results["cases"][name], baseline)
    results["kernel"] = kernel(build, inputs, outcome, smoke)
    print_gates(results["kernel"])
    outcome.show()
    goal_table(results["cases"], titles, baseline)
    print()
    print("Phases (solver build, medians of PhaseTimes runs):")
    for name, figures in results["cases"].items():
        print_phases(name, figures["phases"])
    if not smoke:
        results["growth"] = growth(build, inputs, ties)
    with open(os.path.join(build, "bench-results.json"), "w") as out:
        json.dump(results, out, indent=1)


if __name__ == "__main__":
    main()
