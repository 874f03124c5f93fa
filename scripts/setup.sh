#!/usr/bin/env bash
# Installs everything the project needs on a fresh Debian 12 machine, then configures and
# builds it. Safe to run again: every step skips what is already there.
#   scripts/setup.sh [Release|Debug] [target...]
#   (build folder: build/, or build-debug/ for Debug; without targets everything is built)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
config=${1:-Release}
targets=("${@:2}")
build_dir="$root/build"
[ "$config" = "Debug" ] && build_dir="$root/build-debug"

apt_packages=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source juce-tools
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libgl-dev
    libxtst-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-fonttools python3-brotli
    xvfb xauth
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${apt_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from elsewhere than Debian (with its own npm): only add Debian's when absent.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Front-end packages (the editor's fonts), pinned by package-lock.json.
if [ -f "$root/package.json" ]; then
    (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$config" "${launcher[@]}"
if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$build_dir" --parallel "$(nproc)" --target "${targets[@]}"
else
    cmake --build "$build_dir" --parallel "$(nproc)"
fi
