#!/usr/bin/env bash
# Many programs running at once under a small descriptor limit (ulimit -n 64): seventy clicks on
# a slot whose program runs for a while all start, the window holds few descriptors whatever
# runs, shows no message box, keeps its clock ticking, and reaps every program once it ends.
# Usage: fewdescriptors.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

LIMIT=64
CLICKS=70
RUNS_S=8

e2e_write_list "Sleep,/bin/sleep $RUNS_S"
mkdir -p "$E2E_TMP/cwd"
(cd "$E2E_TMP/cwd" && ulimit -n "$LIMIT" && exec "$E2E_DIR/vantrel" </dev/null \
    >"$E2E_TMP/vantrel.out" 2>&1) &
E2E_PID=$!
E2E_STARTED=$(e2e_now)
e2e_wait_window
e2e_wait_for "$E2E_WAIT" "the first tick" eval '[ "$(e2e_title)" != Vantrel ]'

children() { ps --ppid "$E2E_PID" -o stat=,comm= 2>/dev/null | grep -c "$1" || true; }
descriptors() { find "/proc/$E2E_PID/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }

check "$CLICKS clicks on slot 1 under ulimit -n $LIMIT start $CLICKS programs"
before=$(descriptors)
e2e_click_slot 1
xdotool click --repeat $((CLICKS - 1)) --delay 15 1
e2e_wait_for "$E2E_WAIT" "$CLICKS running programs" eval '[ "$(children sleep)" -ge '$CLICKS' ]'
pass "$(children sleep) running"

check "the window holds few descriptors while they run, and shows no message box"
held=$(descriptors)
# The pidfds of the watched few, and the one X connection that hears their windows map.
[ $((held - before)) -le $((LIMIT / 16 + 1)) ] \
    || fail "$held descriptors open, $before before the clicks"
boxes=$(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null | grep -cvx "$E2E_WIN" || true)
[ "$boxes" -eq 0 ] || fail "$boxes windows beside the main one"
! grep -q 'cannot\|Cannot' "$E2E_TMP/vantrel.out" || fail "stderr: $(cat "$E2E_TMP/vantrel.out")"
pass "$held descriptors ($before before the clicks)"

check "the clock keeps ticking while they run"
title=$(e2e_title)
e2e_wait_for "$E2E_WAIT" "the caption to change" eval '[ "$(e2e_title)" != "$title" ]'
e2e_caption_matches "$(e2e_title)" || fail "caption \"$(e2e_title)\""
pass "\"$title\" became \"$(e2e_title)\""

check "every program is reaped once it ends"
e2e_wait_for $((RUNS_S + E2E_WAIT)) "no child left" eval '[ "$(children .)" -eq 0 ]'
pass "no child running, none a zombie"

check "the clock still ticks and the window still starts its slot"
title=$(e2e_title)
e2e_wait_for "$E2E_WAIT" "the caption to change" eval '[ "$(e2e_title)" != "$title" ]'
e2e_click_slot 1
e2e_wait_for "$E2E_WAIT" "one more program" eval '[ "$(children sleep)" -ge 1 ]'
e2e_running || fail "the program ended"
pass "\"$(e2e_title)\", one more program running"
