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

run_tests() { xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure --timeout 600 "$@"; }

# JUCE's leak detector exists only in Debug builds: the editor's open-and-close test in a real
# host runs in a Debug tree as well, unless the whole run is already a Debug one.
if [ "$config" != "Debug" ]; then
    "$root/scripts/setup.sh" Debug jq04_host_editor_tests
    run_tests --test-dir "$root/build-debug" --tests-regex '^host\.HostEditor'
fi

run_tests --test-dir "$build_dir" --parallel "$(nproc)"
