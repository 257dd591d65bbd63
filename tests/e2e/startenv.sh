#!/usr/bin/env bash
# Starts outside an ordinary session. Without a display, a start that would show a window says
# so in one line on stderr and ends with 1 (no abort), while "--launch N" and a plain start still
# reach the window already open, which needs no display of theirs; one that the window does not
# answer says that, rather than that it has no display for its box. Started with descriptors 0 to
# 2 closed, the program has them on /dev/null: its error lines go nowhere else, the window keeps
# working after a failed start, and the programs it starts get all three. Without /proc (a
# private mount namespace), the program finds its folder from the name it was started with, and
# loads, starts and saves as ever.
# Usage: startenv.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

mkdir -p "$E2E_TMP/cwd"
# run_call VAR=VALUE... -- ARGS...: runs the program to its end in an environment changed by
# env's arguments; sets status, out and err.
run_call()
{
    local settings=()
    while [ "$1" != -- ]; do settings+=("$1"); shift; done
    shift
    status=0
    (cd "$E2E_TMP/cwd" && exec timeout 10 env "${settings[@]}" "$E2E_DIR/vantrel" "$@" \
        </dev/null >"$E2E_TMP/call.out" 2>"$E2E_TMP/call.err") || status=$?
    out=$(cat "$E2E_TMP/call.out")
    err=$(cat "$E2E_TMP/call.err")
}
no_display=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

e2e_write_list "One,/bin/sh -c \"echo one >>$E2E_TMP/one\"" "Bad,/usr/bin/firefx" \
    "Fds,/bin/sh -c \"echo \$(readlink /proc/\$\$/fd/0 /proc/\$\$/fd/1 /proc/\$\$/fd/2) >$E2E_TMP/fds\""

check "no display, no window open: one line on stderr, status 1, for a plain start and --launch"
while IFS='|' read -r settings args line; do
    read -r -a words <<<"$args"
    read -r -a changes <<<"$settings"
    run_call "${changes[@]}" -- "${words[@]}"
    [ "$status" -eq 1 ] || fail "vantrel $args ($settings): status $status, stderr: $err"
    [ "$err" = "vantrel: $line" ] || fail "vantrel $args ($settings): stderr \"$err\""
    [ -z "$out" ] || fail "vantrel $args: stdout \"$out\""
done <<CASES
${no_display[*]}||Cannot show the window: no display can be opened (DISPLAY is not set, WAYLAND_DISPLAY is not set).
${no_display[*]}|--launch 1|Cannot show the window: no display can be opened (DISPLAY is not set, WAYLAND_DISPLAY is not set).
${no_display[*]} DISPLAY=:9999||Cannot show the window: no display can be opened (DISPLAY is ":9999", WAYLAND_DISPLAY is not set).
-u DISPLAY -u WAYLAND_DISPLAY||Cannot show the window: no display can be opened (DISPLAY is not set, WAYLAND_DISPLAY is not set, QT_QPA_PLATFORM is "xcb").
CASES
[ ! -e "$E2E_TMP/one" ] || fail "slot 1 was started"
pass "four starts told, nothing started"

check "started with descriptors 0, 1 and 2 closed, the window has them on /dev/null"
(cd "$E2E_TMP/cwd" && exec "$E2E_DIR/vantrel" 0<&- 1>&- 2>&-) &
E2E_PID=$!
E2E_STARTED=$(e2e_now)
e2e_wait_window
for fd in 0 1 2; do
    [ "$(readlink "/proc/$E2E_PID/fd/$fd")" = /dev/null ] \
        || fail "fd $fd is $(readlink "/proc/$E2E_PID/fd/$fd")"
done
pass "window $E2E_WIN; fds 0 to 2 on /dev/null"

check "a failed start there is told in its box, and the window goes on working"
e2e_click_slot 2
e2e_wait_for "$E2E_WAIT" "the box" eval \
    '[ -n "$(xdotool search --onlyvisible --pid "$E2E_PID" --name "^Vantrel$" | grep -vx "$E2E_WIN")" ]'
box=$(xdotool search --onlyvisible --pid "$E2E_PID" --name '^Vantrel$' | grep -vx "$E2E_WIN")
xdotool windowfocus "$box"
xdotool key Return
e2e_wait_for "$E2E_WAIT" "the box to close" eval \
    '[ -z "$(xdotool search --onlyvisible --pid "$E2E_PID" --name "^Vantrel$" | grep -vx "$E2E_WIN")" ]'
title=$(e2e_title)
e2e_wait_for "$E2E_WAIT" "the next tick" eval '[ "$(e2e_title)" != "$title" ]'
pass "box closed, the caption still ticks"

check "the program a slot starts gets descriptors 0 to 2"
e2e_click_slot 3
e2e_wait_for "$E2E_WAIT" "the started program's descriptors" test -s "$E2E_TMP/fds"
[ "$(cat "$E2E_TMP/fds")" = "/dev/null /dev/null /dev/null" ] \
    || fail "the started program had $(cat "$E2E_TMP/fds")"
pass "/dev/null three times"

check "with the window open, --launch 1 and a plain start from a shell without a display end with 0"
run_call "${no_display[@]}" -- --launch 1
[ "$status" -eq 0 ] || fail "--launch 1: status $status: $err"
[ -z "$out$err" ] || fail "--launch 1 printed: $out$err"
e2e_wait_for "$E2E_WAIT" "slot 1's program" test -s "$E2E_TMP/one"
run_call "${no_display[@]}" --
[ "$status" -eq 0 ] || fail "a plain start: status $status: $err"
[ -z "$out$err" ] || fail "a plain start printed: $out$err"
visible=$(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null | tr '\n' ' ')
[ "$visible" = "$E2E_WIN " ] || fail "visible windows: $visible"
pass "slot 1 started by the open window, no second window"

check "with the window stopped, a start without a display says that it does not answer, status 1"
kill -STOP "$E2E_PID"
run_call "${no_display[@]}" -- --launch 1
kill -CONT "$E2E_PID"
[ "$status" -eq 1 ] || fail "status $status: $err"
[ "$err" = "vantrel: This list is open in another Vantrel (process $E2E_PID), which does not answer. End that Vantrel or wait until it answers, then start again." ] \
    || fail "stderr \"$err\""
pass "told with the window's process id"
kill "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
E2E_PID=""

check "without /proc, in a private mount namespace, the program finds its folder and works"
if ! unshare -m true 2>/dev/null; then
    echo "SKIP: unshare -m is not allowed here (it needs root or user namespaces)"
    exit 77
fi
# Run as "unshare -m sh -c "$hide_proc" hide-proc COMMAND...": COMMAND with /proc hidden
# under an empty file system.
hide_proc='mount --make-rprivate / && mount -t tmpfs -o size=4k tmpfs /proc \
    && [ ! -e /proc/self ] && exec "$@"'
rm -f "$E2E_TMP/one"
(cd "$E2E_TMP/cwd" && exec unshare -m sh -c "$hide_proc" hide-proc "$E2E_DIR/vantrel" \
    </dev/null >"$E2E_TMP/vantrel.out" 2>&1) &
E2E_PID=$!
E2E_STARTED=$(e2e_now)
e2e_wait_window
e2e_click_slot 1
e2e_wait_for "$E2E_WAIT" "slot 1's program" test -s "$E2E_TMP/one"
pass "window $E2E_WIN; slot 1 started"

check "there, a --launch reaches the window, and File > Exit saves the list"
status=0
(cd "$E2E_TMP/cwd" && exec unshare -m sh -c "$hide_proc" hide-proc "$E2E_DIR/vantrel" \
    --launch 1 </dev/null >"$E2E_TMP/call.out" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "--launch 1: status $status: $(cat "$E2E_TMP/call.out")"
e2e_wait_for "$E2E_WAIT" "slot 1's second start" eval '[ "$(wc -l <"$E2E_TMP/one")" -ge 2 ]'
# The first entry moved down, so that the save has a new list to write.
e2e_click_show_details
expanded_h=$((E2E_MENU_H + $(e2e_px $((5655 - 660)))))
e2e_wait_for "$E2E_WAIT" "the window to expand" eval 'e2e_geometry; [ "$E2E_H" -eq "$expanded_h" ]'
e2e_click 120 2400 6975 150 # the list's first row
e2e_click 600 3240 495 375  # "\/"
inode=$(stat -c %i "$E2E_LIST")
e2e_open_file_menu
popup=$E2E_POPUP
e2e_geometry "$popup"
xdotool mousemove --window "$popup" $((E2E_W / 2)) $((E2E_H / 2)) click 1
e2e_wait_exit
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS: $(cat "$E2E_TMP/vantrel.out")"
[ "$(stat -c %i "$E2E_LIST")" != "$inode" ] || fail "the list was not written anew"
[ "$(head -c 4 "$E2E_LIST")" = "Bad," ] || fail "the list holds $(e2e_bytes "$E2E_LIST")"
[ ! -e "$E2E_DIR/.vantrel.ini.saving" ] || fail "the save's named file is left"
[ "$(ls -A "$E2E_DIR" | sort | tr '\n' ' ')" = ".vantrel.lock temp vantrel vantrel-exec vantrel.ini " ] \
    || fail "the program folder holds $(ls -A "$E2E_DIR")"
pass "answered; status 0, the list saved through its named file, nothing left beside it"
