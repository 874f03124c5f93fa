#!/usr/bin/env bash
# The AVX2 lane kernel must have every function it calls inlined into it: a helper left out of
# line is compiled for the baseline instruction set, which passes lanes of four in memory where
# the kernel passes them in registers. Lists what the kernel's object defines for lanes of four
# and fails on anything but the kernel itself and the loading and storing it is called between.
#   LaneKernelSymbols.sh path/to/libjq04_engine.a
set -euo pipefail

symbols=$(nm -C --defined-only "$1" | awk '/^LanePath\.cpp\.o:$/ { inside = 1; next } /\.o:$/ { inside = 0 } inside' \
          | grep -F 'Lanes<4, 4>' | cut -d' ' -f3- || true)

if ! grep -q 'renderQuads' <<< "$symbols"; then
    echo "this build has no AVX2 lane kernel"
    exit 0
fi

stray=$(grep -v -e 'renderQuads' -e 'VoiceLanes<jq04::Lanes<4, 4> >::load' -e 'VoiceLanes<jq04::Lanes<4, 4> >::store' \
             -e 'loadGroups<' <<< "$symbols" || true)
if [ -n "$stray" ]; then
    echo "functions on lanes of four left out of line in the lane kernel's object:"
    echo "$stray"
    exit 1
fi
echo "the AVX2 lane kernel calls nothing out of line on lanes of four"
