#!/usr/bin/env bash
# The standalone program on a real X display (run under Xvfb): it opens its window with the
# editor; a click on the model switch turns it to Mark II; closing the window saves the state
# in the program's settings file; the next start brings Mark II back. Pictures of both starts
# are left in the output folder.
#   StandaloneTest.sh PROGRAM PROBE OUTPUT_FOLDER
set -euo pipefail

program=$1
probe=$2
out=$3
title="ZORVEL JQ-04"

# The editor lies below the window's title bar, which takes whatever the window has more
# than the editor's 610 pixels; the model switch's rail is at (715, 421) of the synth panel,
# 48 pixels below the editor's top.
editor_height=610
model_switch_x=757
model_switch_y=$((48 + 430))

# Without a display there is nothing to test: ctest reports the test as skipped.
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: run under xvfb-run"
    exit 77
fi

mkdir -p "$out"
home=$(mktemp -d "${TMPDIR:-/tmp}/jq04-standalone-XXXXXX")
pids=()
cleanup()
{
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$home"
}
trap cleanup EXIT

export HOME=$home
unset XDG_CONFIG_HOME XDG_DATA_HOME
diary=$home/.config/ZORVEL/jq04_diario.txt
settings="$home/.config/$title.settings"

fail() { echo "FAIL: $*"; [ -f "$diary" ] && cat "$diary"; exit 1; }

# Waits up to 10 s for a line that another process writes into a file.
file_shows()
{
    for _ in $(seq 100); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# The program writes its diary every 250 ms.
diary_shows() { file_shows "$diary" "$1"; }

"$probe" hold >"$home/hold.log" &
pids+=($!)
file_shows "$home/hold.log" "^ready$" || fail "the window manager's atoms were not made"

# Starts the program and waits for its window; sets `window_pid` and `title_bar` (the title bar's height).
start_program()
{
    "$program" >"$out/standalone-$1.log" 2>&1 &
    window_pid=$!
    pids+=("$window_pid")
    "$probe" wait "$title" 30 || fail "no window after 30 s ($1 start)"
    local height
    height=$("$probe" size "$title" | cut -d' ' -f2)
    title_bar=$((height - editor_height - 1))
    # The synth panel's middle is painted once the editor is up.
    "$probe" painted "$title" 657 $((title_bar + 48 + 281)) 15 || fail "the editor was not painted ($1 start)"
}

close_program()
{
    "$probe" close "$title"
    "$probe" gone "$title" 15 || fail "the window did not close"
    wait "$window_pid" || fail "the program exited with an error"
}

start_program first
"$probe" snapshot "$title" "$out/standalone-first-start.png" || fail "no picture"
diary_shows "editor aperto  Mk I (0.000)" || fail "the editor did not open in Mark I"

"$probe" click "$title" "$model_switch_x" $((title_bar + model_switch_y)) || fail "no click"
diary_shows "CAMBIO modello  Mk II (1.000)" || fail "the click did not switch the model"
sleep 0.2 # the new skin's repaint
"$probe" snapshot "$title" "$out/standalone-mark-ii.png" || fail "no picture"
close_program

grep -q "getState (salva)  Mk II (1.000)" "$diary" || fail "closing did not save the state"
grep -q "filterState" "$settings" || fail "no state in the settings file"

start_program second
"$probe" snapshot "$title" "$out/standalone-second-start.png" || fail "no picture"
close_program

grep -q "setState: dopo  Mk II (1.000)" "$diary" || fail "the saved state was not restored"
grep -q "editor aperto  Mk II (1.000)" "$diary" || fail "the editor did not open in Mark II"
echo "standalone: window, editor, model switch, state saved and restored"
