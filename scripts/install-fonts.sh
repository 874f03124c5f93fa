#!/usr/bin/env bash
# Installs the font packages that the editor embeds, at the versions pinned in
# package-lock.json, into node_modules/ at the repository root. The build cuts the fixed
# Archivo faces from them with Debian's fonttools (python3-fonttools, python3-brotli).
set -euo pipefail
cd "$(dirname "$0")/.."
npm ci --ignore-scripts --no-audit --no-fund
