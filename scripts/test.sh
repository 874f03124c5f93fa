#!/usr/bin/env bash
# Sets up and builds the project (scripts/setup.sh), then runs every test. Tests that open
# real windows run under a virtual X display.
#   scripts/test.sh [Release|Debug]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
config=${1:-Release}
"$root/scripts/setup.sh" "$config"

build_dir="$root/build"
[ "$config" = "Debug" ] && build_dir="$root/build-debug"

xvfb-run -a -s "-screen 0 1600x1000x24" \
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600
