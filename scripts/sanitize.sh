#!/usr/bin/env bash
# Builds the engine and core tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (JQ04_SANITIZE) in build-sanitize/ and runs them; any finding fails its test.
#   scripts/sanitize.sh [build folder]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$root/build-sanitize}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJQ04_SANITIZE=ON \
      -DJQ04_BUILD_BENCHMARKS=OFF "${launcher[@]}"
cmake --build "$build_dir" --parallel "$(nproc)" --target tests/engine/all tests/core/all
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$build_dir" --output-on-failure --timeout 1800 --parallel "$(nproc)" --tests-regex '^(engine|core)\.'
