#!/usr/bin/env bash
# The AVX2 kernels (the voices' lane kernel, and the spur generator's tone kernel) must have every
# function of the engine that they run inlined into them: one left out of line is compiled for the
# baseline instruction set, which passes lanes of four in memory where the kernels pass them in
# registers. Lanes of four exist in those kernels only: lists what the library (or one object of
# it) defines of the engine's own code on lanes of four, and fails on anything but the lane kernel
# itself and the loading and storing it is called between. (The standard library's templates that
# a build leaves out of line take the lanes by reference only.)
#   LaneKernelSymbols.sh [--remove-on-failure] path/to/libjq04_engine.a | path/to/LanePath.cpp.o
# With --remove-on-failure a failing file is deleted, so that a build never leaves one behind.
set -euo pipefail

remove=false
if [ "$1" = "--remove-on-failure" ]; then
    remove=true
    shift
fi
file=$1
nm=${NM:-nm}
cxxfilt=${CXXFILT:-c++filt}

defined=$("$nm" --defined-only "$file")

# The engine's own functions (nested in namespace jq04, local entities such as lambdas included),
# demangled, on any of the lane types of four.
symbols=$(awk 'NF == 3 { print $3 }' <<< "$defined" | grep -E '^_Z+N[rVKRO]*4jq04' | "$cxxfilt" \
          | grep -E 'Lane(s|Mask|Ints|Words|Indices)<4, 4>' || true)

if ! grep -q 'renderQuads' <<< "$symbols"; then
    echo "this build has no AVX2 lane kernel"
    exit 0
fi

stray=$(grep -v -e 'renderQuads' -e 'VoiceLanes<jq04::Lanes<4, 4> >::load' -e 'VoiceLanes<jq04::Lanes<4, 4> >::store' \
             -e 'loadGroups<' <<< "$symbols" || true)
if [ -n "$stray" ]; then
    echo "functions on lanes of four left out of line in $file:"
    echo "$stray"
    if $remove; then
        rm -f "$file"
    fi
    exit 1
fi
echo "the AVX2 kernels call nothing of the engine out of line on lanes of four"
