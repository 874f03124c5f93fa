#!/usr/bin/env python3
"""Prints the speed figures of the engine beside their targets and beside the same figures of
the math-library reference build (JQ04_LIBM_REFERENCE), measured side by side in one run.

    bench/compare_reference.py [--runs N] [--fast-build DIR] [--reference-build DIR]

Configures and builds jq04_bench_processor in both build folders (build/ and build-libm/ by
default), then runs the two programs alternately N times (5 by default). Each run measures the
first prepareToPlay of a fresh process and the processBlock figures (each the median of the
program's own repetitions); the table shows the median over the runs.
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

# (label, benchmark name or prepare key, target, unit, whether the reference must be 4x slower)
FIGURES = [
    ("8 voices POLY, Mark II heavy", "processBlock/MarkII/8voices/heavy", 0.03, "cpu s / audio s", True),
    ("8 voices POLY, Mark I default", "processBlock/MarkI/8voices", 0.02, "cpu s / audio s", False),
    ("idle instance, noise floor on", "processBlock/idle/noiseFloor", 0.002, "cpu s / audio s", False),
    ("first prepareToPlay at 48 kHz", "firstPrepare", 0.5, "s wall", False),
    ("second instance at that rate", "secondPrepare", 0.005, "s wall", False),
]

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


def run_once(folder, repetitions):
    """One fresh process: the prepare times it prints, and the median of each benchmark."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        result = subprocess.run(
            [os.path.join(folder, PROGRAM),
             "--benchmark_filter=8voices|idle",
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
        runs["fast"].append(run_once(args.fast_build, args.repetitions))
        runs["reference"].append(run_once(args.reference_build, args.repetitions))
        print("run %d of %d done" % (i + 1, args.runs), file=sys.stderr)

    def median(build_name, key):
        return statistics.median(r[key] for r in runs[build_name])

    print()
    print("%-32s %10s %10s %10s %9s  %s" % ("figure", "target", "fast", "libm", "speed-up", "unit"))
    missed = []
    for label, key, target, unit, needs_four in FIGURES:
        fast = median("fast", key)
        reference = median("reference", key)
        ratio = reference / fast if fast > 0 else float("inf")
        verdict = "met" if fast <= target else "MISSED"
        if needs_four and ratio < 4.0:
            verdict += ", speed-up below 4x"
        if not verdict == "met":
            missed.append(label)
        print("%-32s %10.4g %10.4g %10.4g %8.2fx  %s (%s)" % (label, target, fast, reference, ratio, unit, verdict))
    print()
    print("median of %d runs per build, each processBlock figure the median of %d repetitions"
          % (args.runs, args.repetitions))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
