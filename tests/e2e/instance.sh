#!/usr/bin/env bash
# One window per list: a second start from the same program folder touches no file, ends with
# status 0 within a few seconds and brings the running window forward (it takes the input focus
# back from a window of another folder, which runs beside it); after the first is killed with
# SIGKILL, a new start opens a window again.
# Usage: instance.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The folder's entries with size, modification time to the nanosecond and inode, and a digest
# of every file: what a second start must leave as it is.
folder_state()
{
    (cd "$E2E_DIR" && find . -printf '%p %s %T@ %i\n' | sort && sha256sum -- * | sort)
}

# e2e_window_of PID: the visible window of that process, if any.
e2e_window_of() { e2e_find_visible --all --pid "$1" --class '^vantrel$'; }
focused() { xdotool getwindowfocus 2>/dev/null; }

e2e_write_list "One,/usr/bin/true" "Two,/usr/bin/true"
e2e_start_program
e2e_wait_window
first_pid=$E2E_PID
first_win=$E2E_WIN

check "a Vantrel of another folder runs beside it with a window of its own"
e2e_start_other_folder
other_pid=$E2E_OTHER_PID
other_win=$E2E_OTHER_WIN
pass "windows $first_win and $other_win"

check "the other folder's window has the focus"
xdotool windowfocus --sync "$other_win"
e2e_wait_for "$E2E_WAIT" "the focus on $other_win" eval '[ "$(focused)" = "$other_win" ]'
pass "focus on $other_win"

# X grants a focus request only when it is stamped later than the last change of focus, and Qt
# stamps its own with the time of the last event it saw: the caption clock's tick is one, every
# second. A second start comes later than that after a person has put the focus elsewhere; so
# does this one, after the first window's next tick.
title=$(e2e_title "$first_win")
e2e_wait_for "$E2E_WAIT" "the first window's next tick" \
    eval '[ "$(e2e_title "$first_win")" != "$title" ]'

check "a second start from the first folder ends with status 0 within three seconds"
before=$(folder_state)
started=$(e2e_now)
status=0
(cd "$E2E_TMP/cwd" && exec timeout 10 "$E2E_DIR/vantrel" </dev/null >"$E2E_TMP/second.out" 2>&1) \
    || status=$?
took_ms=$((($(e2e_now) - started) / 1000))
[ "$status" -eq 0 ] || fail "status $status: $(cat "$E2E_TMP/second.out")"
[ "$took_ms" -le 3000 ] || fail "it took $took_ms ms"
[ ! -s "$E2E_TMP/second.out" ] || fail "it printed: $(cat "$E2E_TMP/second.out")"
pass "status 0 after $took_ms ms, nothing printed"

check "the second start touched no file of the program folder"
[ "$(folder_state)" = "$before" ] \
    || fail "the folder changed: $(diff <(echo "$before") <(folder_state))"
pass "same entries, sizes, times, inodes and bytes"

check "the first window came forward: it has the focus again"
e2e_wait_for 3 "the focus on $first_win" eval '[ "$(focused)" = "$first_win" ]'
e2e_running || fail "the first program ended"
visible=$(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null | sort | tr '\n' ' ')
[ "$visible" = "$(printf '%s\n' "$first_win" "$other_win" | sort | tr '\n' ' ')" ] \
    || fail "visible windows: $visible"
pass "focus on $first_win, still running, no third window"

check "after the first is killed with SIGKILL, a new start opens a window"
kill "$other_pid"
e2e_wait_for "$E2E_WAIT" "the other folder's Vantrel to end" eval '! kill -0 "$other_pid" 2>/dev/null'
E2E_OTHER_PID=""
kill -9 "$first_pid"
wait "$first_pid" 2>/dev/null || true
e2e_start_program
e2e_wait_window
[ "$E2E_PID" != "$first_pid" ] && [ "$(e2e_window_of "$E2E_PID")" = "$E2E_WIN" ] \
    || fail "the window $E2E_WIN is not the new start's"
[ "$(ls -A "$E2E_DIR" | sort | tr '\n' ' ')" = ".vantrel.lock temp vantrel vantrel-exec vantrel.ini " ] \
    || fail "the program folder holds $(ls -A "$E2E_DIR")"
pass "window $E2E_WIN; the folder holds only the program and its helper, its list, the scratch file and the lock"
