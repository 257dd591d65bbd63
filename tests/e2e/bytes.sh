#!/usr/bin/env bash
# A Windows-1252 list in a real window: a click on its slot starts the program whose file name is
# the line's own bytes, with the line's bytes as its argument; a --launch of a slot whose command
# holds a NUL starts nothing (not the program its bytes before the NUL name, which is there) and
# says why on stderr and in a box. Start-up and both starts keep the list file's bytes.
# Usage: bytes.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

bin=$HOME/bin
mkdir "$bin"
said=$E2E_TMP/said
cut=$E2E_TMP/cut-short-ran
printf '#!/bin/sh\nprintf %%s "$1" >"%s"\n' "$said" >"$bin/prog"$'\xe9'
printf '#!/bin/sh\n: >"%s"\n' "$cut" >"$bin/pro"
chmod 0755 "$bin/prog"$'\xe9' "$bin/pro"
printf 'Caf\xe9,bin/prog\xe9 caf\xe9\r\nNul,bin/pro\0be2 y\r\n' >"$E2E_LIST"
cp "$E2E_LIST" "$E2E_TMP/list-before"
e2e_start_program
e2e_wait_window

check "start-up kept the list's bytes"
cmp -s "$E2E_LIST" "$E2E_TMP/list-before" || fail "list file now: $(e2e_bytes "$E2E_LIST")"
pass "Windows-1252 and a NUL, as written"

check "a click on slot 1 starts bin/prog\\xe9 with the argument caf\\xe9"
e2e_click_slot 1
e2e_wait_for "$E2E_WAIT" "the program's record $said" test -e "$said"
cmp -s "$said" <(printf 'caf\xe9') || fail "the argument was: $(e2e_bytes "$said")"
pass "the line's own bytes"

check "--launch 2, a command with a NUL: nothing starts, stderr and a box say why"
(cd "$E2E_TMP" && exec timeout 10 "$E2E_DIR/vantrel" --launch 2 </dev/null) \
    || fail "the --launch 2 did not end with 0"
e2e_wait_for "$E2E_WAIT" "the box" e2e_window_box_shown
expected='Cannot start "bin/pro\u0000be2 y": the command holds a NUL byte.'
grep -qF "$expected" "$E2E_TMP/vantrel.out" || fail "stderr: $(cat "$E2E_TMP/vantrel.out")"
[ ! -e "$cut" ] || fail "bin/pro was started"
box=$E2E_BOX
xdotool windowfocus "$box"
xdotool key Return
e2e_wait_for "$E2E_WAIT" "the box to close" eval '! e2e_window_box_shown'
cmp -s "$E2E_LIST" "$E2E_TMP/list-before" || fail "list file now: $(e2e_bytes "$E2E_LIST")"
e2e_running || fail "the program ended"
pass "box $box; stderr: $expected"
