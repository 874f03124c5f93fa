#!/usr/bin/env python3
"""Prints the speed figures of the processor on each way of rendering its voices, beside their
targets and beside the same figures of the math-library reference build (JQ04_LIBM_REFERENCE),
measured side by side in one run.

    bench/compare_reference.py [--runs N] [--fast-build DIR] [--reference-build DIR]

Configures and builds jq04_bench_processor in both build folders (build/ and build-libm/ by
default), then runs the two programs alternately N times (5 by default). Each run measures the
first prepareToPlay of a fresh process and the processBlock figures (each the median of the
program's own repetitions) on the lanes of four doubles (AVX2; two where the processor has no
AVX2), the lanes of two and the voices one at a time; the reference build is measured one voice
at a time, as its speed-up has always been stated. The table shows the median over the runs,
and each ratio the median of the ratios within the runs.
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = "bench/jq04_bench_processor"

# (label, benchmark name, target in cpu s / audio s, speed-up the lanes must reach over the
# voices one at a time, speed-up the fast math must reach over the reference)
FIGURES = [
    ("8 voices POLY, Mark II heavy", "processBlock/MarkII/8voices/heavy", 0.03, 3.0, 4.0),
    ("8 voices POLY, Mark II default", "processBlock/MarkII/8voices", None, 3.0, None),
    ("8 voices POLY, Mark I default", "processBlock/MarkI/8voices", 0.02, 2.5, None),
    ("8 voices POLY, Mark I bright", "processBlock/MarkI/8voices/bright", None, 1.0, None),
    ("1 voice MONO, Mark I default", "processBlock/MarkI/1voice/MONO", None, 1.0, None),
    ("1 voice MONO, Mark II default", "processBlock/MarkII/1voice/MONO", None, 1.0, None),
    ("idle instance, noise floor on", "processBlock/idle/noiseFloor", 0.002, 1.0, None),
]

# (label, key, target in s wall)
PREPARE_FIGURES = [
    ("first prepareToPlay at 48 kHz", "firstPrepare", 0.5),
    ("second instance at that rate", "secondPrepare", 0.005),
]

PATHS = ["lanesOfFour", "lanesOfTwo", "perVoice"]

# "No slower" allows for the noise between runs.
NOISE = 0.05

PREPARE_LINES = {
    "firstPrepare": re.compile(r"first prepareToPlay at 48 kHz:\s+([0-9.]+) ms"),
    "secondPrepare": re.compile(r"second instance at the same rate:\s+([0-9.]+) ms"),
}


def build(folder, reference):
    configure = ["cmake", "-S", ROOT, "-B", folder, "-G", "Ninja",
                 "-DCMAKE_BUILD_TYPE=Release", "-DJQ04_LIBM_REFERENCE=" + ("ON" if reference else "OFF")]
    if not os.path.exists(os.path.join(folder, "build.ninja")):
        configure.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
    subprocess.run(configure, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["ninja", "-C", folder, "-j8", "jq04_bench_processor"], check=True, stdout=subprocess.DEVNULL)


def run_once(folder, repetitions, paths):
    """One fresh process: the prepare times it prints, and the median of each benchmark."""
    names = "|".join(re.escape(name) for _, name, *_ in FIGURES)
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        result = subprocess.run(
            [os.path.join(folder, PROGRAM),
             "--benchmark_filter=^(%s)/(%s)$" % (names, "|".join(paths)),
             "--benchmark_repetitions=%d" % repetitions,
             "--benchmark_report_aggregates_only=true",
             "--benchmark_out=" + out.name, "--benchmark_out_format=json"],
            check=True, capture_output=True, text=True)
        report = json.load(open(out.name))

    figures = {}
    for key, pattern in PREPARE_LINES.items():
        match = pattern.search(result.stdout)
        figures[key] = float(match.group(1)) / 1000.0
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            figures[entry["run_name"]] = entry["cpu_s_per_audio_s"]
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--fast-build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--reference-build", default=os.path.join(ROOT, "build-libm"))
    parser.add_argument("--no-build", action="store_true", help="use the programs as they are")
    args = parser.parse_args()

    if not args.no_build:
        build(args.fast_build, reference=False)
        build(args.reference_build, reference=True)

    runs = {"fast": [], "reference": []}
    for i in range(args.runs):
        # Alternated, so that both builds see the same machine load over the run.
        runs["fast"].append(run_once(args.fast_build, args.repetitions, PATHS))
        runs["reference"].append(run_once(args.reference_build, args.repetitions, ["perVoice"]))
        print("run %d of %d done" % (i + 1, args.runs), file=sys.stderr)

    def median(build_name, key):
        return statistics.median(r[key] for r in runs[build_name])

    def ratio(slow, fast):
        """The median over the runs of slow / fast, each pair measured in the same run."""
        return statistics.median(s[slow[1]] / f[fast[1]] for s, f in zip(runs[slow[0]], runs[fast[0]]))

    missed = []
    print()
    print("%-31s %8s %9s %9s %9s %8s %8s %9s %8s" % ("processBlock, cpu s / audio s", "target", "lanes x4", "lanes x2",
                                                    "per voice", "x4 gain", "needed", "libm", "fast/libm"))
    for label, name, target, lane_gain, libm_gain in FIGURES:
        lanes4, lanes2, per_voice = (median("fast", name + "/" + path) for path in PATHS)
        gain = ratio(("fast", name + "/perVoice"), ("fast", name + "/lanesOfFour"))
        libm = median("reference", name + "/perVoice")
        libm_ratio = ratio(("reference", name + "/perVoice"), ("fast", name + "/perVoice"))

        verdicts = []
        if target is not None and lanes4 > target:
            verdicts.append("over target")
        if gain < lane_gain * (1.0 - NOISE if lane_gain == 1.0 else 1.0):
            verdicts.append("lanes short of %.1fx" % lane_gain)
        if libm_gain is not None and libm_ratio < libm_gain:
            verdicts.append("fast math short of %.0fx" % libm_gain)
        if verdicts:
            missed.append(label)
        print("%-31s %8s %9.4f %9.4f %9.4f %7.2fx %7.1fx %9.4f %8.2fx  %s" % (
            label, "%.3g" % target if target is not None else "-", lanes4, lanes2, per_voice, gain, lane_gain, libm, libm_ratio,
            ", ".join(verdicts) or "met"))

    print()
    print("%-31s %8s %9s %9s" % ("prepareToPlay, s wall", "target", "fast", "libm"))
    for label, key, target in PREPARE_FIGURES:
        fast = median("fast", key)
        verdict = "met" if fast <= target else "MISSED"
        if verdict != "met":
            missed.append(label)
        print("%-31s %8.3g %9.4f %9.4f  %s" % (label, target, fast, median("reference", key), verdict))

    print()
    print("median of %d runs per build, each processBlock figure the median of %d repetitions; "
          "lanes of four are lanes of two on a processor without AVX2" % (args.runs, args.repetitions))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
