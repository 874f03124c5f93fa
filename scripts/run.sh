#!/usr/bin/env bash
# Sets up and builds the project (scripts/setup.sh), then starts the standalone program.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" Release
exec "$root/build/ZorvelJQ04_artefacts/Release/Standalone/ZORVEL JQ-04" "$@"
