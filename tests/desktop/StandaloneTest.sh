#!/usr/bin/env bash
# The standalone program on a real X display (run under Xvfb): it opens its window with the
# editor; a click on the model switch turns it to Mark II; closing the window saves the state
# in the program's settings file; the next start brings Mark II back. Pictures of both starts
# are left in the output folder. Then, with real presses, moves and keys through the
# framework's own event path: a click that wobbles turns a switch once, a drag picks a
# position, and Down in the preset browser loads the next row after a click on a row or on
# the list's scroll bar. Each of these runs ends with a close, and the state saved by it
# tells what the run did.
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

source "$(dirname "${BASH_SOURCE[0]}")/DesktopTestSupport.sh"
mkdir -p "$out"
desktop_setup standalone
home=$work

export HOME=$home
diary=$home/.config/ZORVEL/jq04_diario.txt
settings="$home/.config/$title.settings"

fail() { echo "FAIL: $*"; [ -f "$diary" ] && cat "$diary"; exit 1; }

# The program writes its diary every 250 ms; what it logs is its reaction to input.
diary_shows() { file_shows "$diary" "$1" "$probe" wake "$title"; }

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

saved_state_shows() { "$probe" savedstate "$settings" | grep -qF "$1"; }

# The diary lines of the last run after its editor opened: what the run's own input did,
# without the restore of the saved state.
diary_since_editor_opened() { awk '/editor aperto/ { n = NR } { line[NR] = $0 } END { for (i = n + 1; i <= NR; ++i) print line[i] }' "$diary"; }

# From the restored Mark II with the key-track switch off. A press on the Mark I side of the
# model switch whose pointer wobbles 2 pixels before the release is one click: the switch
# turns exactly once. A drag across the three-way key-track switch (cap centres at x 678,
# 699 and 720, y 352 of the synth panel) selects the position under the pointer: the third,
# which turns both the key track and its second parameter on.
start_program switches
"$probe" drag "$title" 724 $((title_bar + model_switch_y)) 726 $((title_bar + model_switch_y)) || fail "no press"
key_track_y=$((title_bar + 48 + 352))
"$probe" drag "$title" 678 $key_track_y 690 $key_track_y 705 $key_track_y 720 $key_track_y || fail "no drag"
close_program
model_changes=$(diary_since_editor_opened | grep -c "CAMBIO modello" || true)
[ "$model_changes" = 1 ] || fail "a click with a wobble turned the model switch $model_changes times"
saved_state_shows '<PARAM id="filterMode" value="0.0"/>' || fail "a click with a wobble did not turn the model switch to Mark I"
saved_state_shows '<PARAM id="vcfKeyTrack" value="1.0"/>' && saved_state_shows '<PARAM id="vcfKeyTune" value="1.0"/>' \
    || fail "a drag across the key-track switch did not select its third position"
echo "standalone: a click with a wobble turns a switch once, a drag selects the position under the pointer"

# The preset browser, opened by its button, lies at (112, 44) of the editor: its BANK rows at
# y 30 + 29 i of it, its list at (321, 47) with rows 29 pixels high and a 6-pixel scroll bar
# on the right, which shows with either factory bank under the type "All".
open_browser() { "$probe" click "$title" 168 $((title_bar + 24)) || fail "no click on Presets"; }
click_bank() { "$probe" click "$title" 172 $((title_bar + 44 + 30 + 29 * $1 + 14)) || fail "no click on bank $1"; }
click_row() { "$probe" click "$title" 483 $((title_bar + 44 + 47 + 29 * $1 + 14)) || fail "no click on row $1"; }
click_scroll_bar_below_thumb() { "$probe" click "$title" 868 $((title_bar + 44 + 47 + 200)) || fail "no click on the scroll bar"; }
press_down() { "$probe" key "$title" Down || fail "no key press"; }

# Mark I: a click on Trumpet, then Down loads the next row, Synth Clav.
start_program browser-mark-i
open_browser
click_bank 0
click_row 2
press_down
close_program
saved_state_shows 'presetKey="F:04_MkI_Synth_Clav.jq04preset"' || fail "Down after a click on a Mark I row did not load the next row"

# Mark II: a click on Acid Bass, Down loads Squelch Lead; a click on the scroll bar, and Down
# loads Ladder Flute. Each key that failed would leave an earlier preset.
start_program browser-mark-ii
open_browser
click_bank 1
click_row 1
press_down
click_scroll_bar_below_thumb
press_down
close_program
saved_state_shows 'presetKey="F:15_MkII_Ladder_Flute.jq04preset"' \
    || fail "Down after a click on a Mark II row and after a click on the scroll bar did not load the next rows"
echo "standalone: Down in the browser loads the next preset after a click on a row or on the scroll bar"
