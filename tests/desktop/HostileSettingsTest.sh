#!/usr/bin/env bash
# The standalone program on a real X display (run under Xvfb), started with a hostile settings
# file, one for each way such a file attacks the framework's XML parser, and two in the
# framework's binary forms: the program opens its window with fresh settings in bounded memory,
# closes cleanly, and the hostile file is kept whole beside the new one.
#   HostileSettingsTest.sh PROGRAM PROBE WRITER
set -euo pipefail

program=$1
probe=$2
writer=$3
title="ZORVEL JQ-04"
documents=(
    "self-referencing entity"     # endless recursion
    "exponential entity expansion" # ten to the tenth expansions
    "external document type"      # a file read from disk
    "very deep nesting"           # a stack overflow
    "binary, audioSetup: very deep nesting" # the same, in a value that the framework parses
    "unpack bomb"                 # a megabyte that unpacks to a gigabyte
)
# What the program may take at its peak: a few times what it needs, a fraction of the bomb.
max_peak_kb=$((512 * 1024))

source "$(dirname "${BASH_SOURCE[0]}")/DesktopTestSupport.sh"
desktop_setup hostile-settings

fail() { echo "FAIL ($document): $*"; cat "$work/program.log" 2>/dev/null || true; exit 1; }

for document in "${documents[@]}"; do
    export HOME=$work/home
    rm -rf "$HOME"
    settings="$HOME/.config/$title.settings"
    "$writer" "$document" "$settings" || fail "the document could not be written"
    cp "$settings" "$work/hostile"

    "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    "$probe" wait "$title" 30 || fail "no window after 30 s"
    read -r width height < <("$probe" size "$title")
    "$probe" painted "$title" $((width / 2)) $((height / 2)) 15 || fail "the window was not painted"
    peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$program_pid/status")
    [ "$peak_kb" -lt "$max_peak_kb" ] || fail "the program took $peak_kb kB at its peak"
    "$probe" close "$title"
    "$probe" gone "$title" 15 || fail "the window did not close"
    wait "$program_pid" || fail "the program exited with an error"

    cmp -s "$work/hostile" "$settings.unreadable" || fail "the hostile file was not kept aside whole"
    grep -q "filterState" "$settings" || fail "no fresh settings were saved on close"
    grep -q "editor aperto  Mk I (0.000)" "$HOME/.config/ZORVEL/jq04_diario.txt" \
        || fail "the program did not start with fresh settings"
done

echo "standalone: started, showed its window and closed with each hostile settings file kept aside"
