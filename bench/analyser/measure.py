#!/usr/bin/env python3
"""Runs the analyser's benchmarks and prints each target's measured figure
beside its goal.

usage: measure.py BUILD_DIR INPUT_DIR [--baseline PROGRAM NAME] [--smoke]

BUILD_DIR is a release build with DRAV_BUILD_BENCH on; INPUT_DIR holds the
cases that make_inputs.py wrote; PROGRAM is the analyser built from the
earlier commit NAME that the targets compare with (without it, the solver's
own figures only). First the solver's ways of holding its decision bits are
checked against each other and the full table, in process. Whole programs
are timed with hyperfine (median of several runs, one program after the
other) and their peak memory read from /usr/bin/time (the maximum resident
set size). Before anything is timed, every program that takes part in a
comparison runs once in a folder of its own, and its standard output and
decision lists must be byte-identical to the others'; a difference ends the
script with status 1. A missed goal is only reported. A full run also
times the layer of 2^22 equal candidates once per program (make_inputs.py
--huge), and ends with how time and memory grow (make_inputs.py --growth).
"""
import json
import os
import shutil
import statistics
import subprocess
import sys

# Turns the compared programs take when they are timed.
ROUNDS = 5

# "Not slower": a ratio that noise alone moves by a few percent either way.
NOT_SLOWER = 0.97

# name: program, relative to the build folder or absolute (--baseline adds one)
PROGRAMS = {
    "solver": "src/test/DRAVAnalyser/DRAVAnalyser",
}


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
        print("%-56s %-12s %-34s %s" % ("Target", "Goal", "Measured", ""))
        for label, goal, measured, verdict in self.rows:
            if goal is None:
                print(label)
            else:
                print("%-56s %-12s %-34s %s" % (label, goal, measured, verdict))


def config_of(folder):
    return [name for name in os.listdir(folder) if name.endswith(".cfg")][0]


def summary_of(folder):
    with open(os.path.join(folder, config_of(folder))) as cfg:
        return cfg.readline().strip()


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
        shutil.rmtree(where, ignore_errors=True)
        os.makedirs(where)
        os.symlink(os.path.join(folder, "bits"), os.path.join(where, "bits"))
        shutil.copy(os.path.join(folder, cfg), where)
        with open(os.path.join(where, "stdout.txt"), "w") as out:
            subprocess.run(["setarch", "-R", "/usr/bin/time", "-f", "%e %M", "-o", "peak.txt",
                            os.path.join(build, PROGRAMS[name]), cfg],
                           cwd=where, stdout=out, check=True)
        with open(os.path.join(where, "peak.txt")) as peak:
            seconds_taken, kib = peak.read().split()[-2:]
            times[name].append(float(seconds_taken))
            peaks[name].append(int(kib))
        outputs[name] = {}
        for produced in sorted(os.listdir(where)):
            if produced == "stdout.txt" or produced.endswith("_decisions.txt"):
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
    many times by hyperfine (a quick one more often: it is the noisier), in
    that many rounds in which the programs take turns, so that a change in
    the machine's load falls on all of them alike."""
    cfg = config_of(folder)
    where = os.path.join(folder, "run timing")
    os.makedirs(where, exist_ok=True)
    if not os.path.exists(os.path.join(where, "bits")):
        os.symlink(os.path.join(folder, "bits"), os.path.join(where, "bits"))
    shutil.copy(os.path.join(folder, cfg), where)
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


def compare_with_baseline(build, folder, outcome, baseline, runs, time_goal):
    """The solver against the baseline: run time at least time_goal times
    faster, peak memory never above the baseline's."""
    peaks = run_once(build, folder, ["solver", baseline], rounds=3)
    times = median_times(build, folder, {"solver": runs, baseline: runs}, rounds=ROUNDS)
    ratio = times[baseline] / times["solver"]
    label = "run time, %s / solver%s" % (baseline, " (not slower)" if time_goal < 1 else "")
    outcome.add(label, ">= %gx" % time_goal,
                "%.3fx (%s / %s)" % (ratio, seconds(times[baseline]), seconds(times["solver"])),
                ratio >= time_goal)
    outcome.add("peak memory, solver / %s" % baseline, "<= 1x",
                "%.3fx (%s / %s)" % (peaks["solver"] / peaks[baseline], memory(peaks["solver"]),
                                     memory(peaks[baseline])),
                peaks["solver"] <= peaks[baseline])
    return times, peaks


def analyser_case(build, folder, outcome, baseline, runs, time_goal):
    """One generated case: against the baseline when there is one."""
    outcome.section("%s: %s" % (os.path.basename(folder), summary_of(folder)))
    if baseline:
        return compare_with_baseline(build, folder, outcome, baseline, runs, time_goal)
    peaks = run_once(build, folder, ["solver"])
    times = median_times(build, folder, {"solver": runs})
    outcome.add("run time (no baseline to compare with)", "-", seconds(times["solver"]), True)
    return times, peaks


def long_layer(build, folder, outcome, baseline, runs):
    times, peaks = analyser_case(build, folder, outcome, baseline, runs, 15)
    outcome.add("run time", "< 10 s", seconds(times["solver"]), times["solver"] < 10)
    outcome.add("peak memory", "< 1 GiB", memory(peaks["solver"]), peaks["solver"] < 1 << 20)


def huge_layer(build, inputs, outcome, baseline):
    """The largest layer of ties that the tests run into: too slow for
    several rounds, so each program runs once after the identity check."""
    folder = os.path.join(inputs, "huge")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                 "make_inputs.py"), folder, "--huge"],
                   check=True, stdout=subprocess.DEVNULL)
    case = os.path.join(folder, "huge_ties")
    outcome.section("huge_ties: %s" % summary_of(case))
    names = ["solver"] + ([baseline] if baseline else [])
    elapsed = {}
    peaks = run_once(build, case, names, elapsed=elapsed)
    time, peak = elapsed["solver"], peaks["solver"]
    outcome.add("peak memory", "< 1 GiB", memory(peak), peak < 1 << 20)
    if baseline:
        base_time, base_peak = elapsed[baseline], peaks[baseline]
        outcome.add("run time, solver / %s (one run each)" % baseline, "<= 2x",
                    "%.3fx (%s / %s)" % (time / base_time, seconds(time), seconds(base_time)),
                    time <= 2 * base_time)
        outcome.add("peak memory, solver / %s" % baseline, "<= 1x",
                    "%.3fx (%s / %s)" % (peak / base_peak, memory(peak), memory(base_peak)),
                    peak <= base_peak)
    else:
        outcome.add("run time (no baseline to compare with)", "-", seconds(time), True)


def growth(build, inputs):
    """Time and peak memory of the solver build over the growth cases."""
    folder = os.path.join(inputs, "growth")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                 "make_inputs.py"), folder, "--growth"],
                   check=True, stdout=subprocess.DEVNULL)
    print()
    print("Growth (solver build): %-12s %-10s %-8s %-10s %-12s %s"
          % ("candidates", "capacity", "frames", "run time", "peak memory", "ns per table cell"))
    for name in sorted(os.listdir(folder), key=lambda n: [int(x) for x in n.split("_")[1:]]):
        case = os.path.join(folder, name)
        candidates, capacity = [int(x) for x in name.split("_")[1:]]
        peak = run_once(build, case, ["solver"], quiet=True)["solver"]
        time = median_times(build, case, {"solver": 3})["solver"]
        cells = candidates * (capacity + 1)
        print("%22s %-12d %-10d %-8d %-10s %-12s %s"
              % ("", candidates, capacity, 2 * candidates, seconds(time), memory(peak),
                 "%.3f" % (time * 1e9 / cells) if capacity > 0 else "-"))


def cross_check(build, smoke):
    """The solver's paths against each other and the full table, in process."""
    command = [os.path.join(build, "bench/analyser/KnapsackCrossCheck")] + (["--smoke"] if smoke else [])
    if subprocess.run(command).returncode != 0:
        sys.exit("the knapsack's paths disagree")


def machine():
    """The processor, and the row update the solver chooses on it."""
    model = "unknown processor"
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return model


def kernel(build, workdir, outcome, smoke):
    out = os.path.join(workdir, "kernel.json")
    command = [os.path.join(build, "bench/analyser/KnapsackBench"), "--benchmark_out=" + out,
               "--benchmark_out_format=json"]
    if smoke:
        command += ["--smoke", "--benchmark_min_time=0.01"]
    subprocess.run(command, check=True)
    with open(out) as data:
        found = {b["name"].replace("/real_time", ""): b for b in json.load(data)["benchmarks"]}
    outcome.section("knapsack kernel, in process (table cells = items x (capacity + 1))")
    cells = "262144" if not smoke else "4096"
    portable = found["RowUpdate/portable/" + cells]["cells/s"]
    for name in ("avx2", "avx512"):
        vectorised = found.get("RowUpdate/%s/%s" % (name, cells), {}).get("cells/s")
        if vectorised is not None:
            outcome.add("row update, %s cells, %s" % (cells, name), "several G/s",
                        "%.2f G cells/s (portable %.2f G)" % (vectorised / 1e9, portable / 1e9),
                        vectorised >= 2e9)
    fast = found.get("Solver/100000/262144/load3")
    single = found.get("OnePass/100000/262144/load3")
    if fast and single:
        ratio = fast["real_time"] / single["real_time"]
        outcome.add("solve 100000 x 262144: solver / one pass holding every bit", "<= 2x",
                    "%.4fx (%.1f ms / %.0f ms)" % (ratio, fast["real_time"], single["real_time"]),
                    ratio <= 2)
    size = "300/65536" if smoke else "3000/262144"
    for load in ("load3", "load1500"):
        fast = found.get("Solver/%s/%s" % (size, load))
        full = found.get("FullTable/%s/%s" % (size, load))
        if fast and full:
            outcome.add("solve %s, %s: full table / solver" % (size.replace("/", " x "), load),
                        "-", "%.1fx (%.2f G / %.2f G cells/s)"
                        % (full["real_time"] / fast["real_time"], full["cells/s"] / 1e9,
                           fast["cells/s"] / 1e9), True)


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
    print("Processor: %s" % machine())
    cross_check(build, smoke)
    analyser_case(build, os.path.join(inputs, "wide_layer"), outcome, baseline,
                  5 if smoke else 15, 5)
    long_layer(build, os.path.join(inputs, "long_layer"), outcome, baseline, 2 if smoke else 5)
    analyser_case(build, os.path.join(inputs, "million"), outcome, baseline, 2 if smoke else 5, 3)
    analyser_case(build, os.path.join(inputs, "typical"), outcome, baseline, 10 if smoke else 40,
                  NOT_SLOWER)
    for name in ("tie_identical", "tie_price_weight", "tie_classes"):
        analyser_case(build, os.path.join(inputs, name), outcome, baseline, 5 if smoke else 15,
                      NOT_SLOWER)
    kernel(build, inputs, outcome, smoke)
    if not smoke:
        huge_layer(build, inputs, outcome, baseline)
    outcome.show()
    if not smoke:
        growth(build, inputs)


if __name__ == "__main__":
    main()
