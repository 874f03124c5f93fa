# What the desktop test scripts share; sourced, with `probe` set.
#   desktop_setup NAME   skips without a display, makes the scratch folder `work` (removed at
#                        the end with every process listed in `pids`) and starts the probe's
#                        `hold`, waiting until it is ready.

# Waits up to 10 s for a line that another process writes into a file; the command that
# follows, if any, runs between the looks.
#   file_shows FILE TEXT [COMMAND...]
file_shows()
{
    local file=$1 text=$2
    shift 2
    for _ in $(seq 100); do
        grep -q "$text" "$file" 2>/dev/null && return 0
        [ $# -eq 0 ] || "$@" || true
        sleep 0.1
    done
    return 1
}

desktop_cleanup()
{
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}

desktop_setup()
{
    # Without a display there is nothing to test: ctest reports the test as skipped.
    if [ -z "${DISPLAY:-}" ]; then
        echo "no X display: run under xvfb-run"
        exit 77
    fi

    work=$(mktemp -d "${TMPDIR:-/tmp}/jq04-$1-XXXXXX")
    pids=()
    trap desktop_cleanup EXIT
    unset XDG_CONFIG_HOME XDG_DATA_HOME

    "$probe" hold >"$work/hold.log" &
    pids+=($!)
    file_shows "$work/hold.log" "^ready$" || { echo "FAIL: the window manager's atoms were not made"; exit 1; }
}
