#!/usr/bin/env bash
# The window follows the list file: a line appended by another program, and then a new file
# moved over the list (as editors save), show on the launch bar within about two seconds, read
# as a screen reader reads the buttons, and so do rewrites that never pause; the slots start the
# new entries; File > Exit keeps them.
# Usage: follow.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/a11y.sh"
e2e_init "$@"
e2e_start_a11y

marker=$E2E_TMP/touched-by-four
e2e_write_list "One,/usr/bin/true"
e2e_start_program
e2e_wait_window

check "the launch bar shows the list as start-up read it"
e2e_wait_for "$E2E_WAIT" "the caption One" e2e_captions_are One
pass "$(e2e_captions | head -n 1)"

# e2e_shown_within SECONDS TITLE...: the captions become these within SECONDS.
e2e_shown_within()
{
    local seconds=$1 since
    shift
    since=$(e2e_now)
    e2e_wait_for "$E2E_WAIT" "the captions $*" e2e_captions_are "$@"
    shown_ms=$((($(e2e_now) - since) / 1000))
    [ "$shown_ms" -le $((seconds * 1000)) ] \
        || fail "the captions took $shown_ms ms to follow the file"
}

check "a line appended by another program shows within two seconds"
printf 'Two,/usr/bin/true\r\n' >>"$E2E_LIST"
e2e_shown_within 2 One Two
pass "One, Two after $shown_ms ms"

check "a new file moved over the list shows within two seconds"
printf 'Three,/usr/bin/true\r\nFour,/usr/bin/touch %s\r\n' "$marker" >"$E2E_DIR/vantrel.ini.new"
mv "$E2E_DIR/vantrel.ini.new" "$E2E_LIST"
e2e_shown_within 2 Three Four
pass "Three, Four after $shown_ms ms"

check "the window's list holds the new file: slot 2 starts Four's command"
e2e_click_slot 2
e2e_wait_for "$E2E_WAIT" "the marker $marker" test -e "$marker"
pass "marker created"

check "the reload did not rewrite the file"
e2e_file_is "$E2E_LIST" "Three,/usr/bin/true" "Four,/usr/bin/touch $marker" \
    || fail "list file: $(e2e_bytes "$E2E_LIST")"
pass "as the other program wrote it"

check "a list another program rewrites every 100 ms shows while the rewrites go on"
# Each rewrite comes sooner than the pause the window waits for after a change.
rewrite_list()
{
    local i
    for ((i = 0; i < 100; i++)); do
        printf 'Rewrite%d,/usr/bin/true\r\n' $((i % 2)) >"$E2E_DIR/vantrel.ini.new"
        mv "$E2E_DIR/vantrel.ini.new" "$E2E_LIST"
        sleep 0.1
    done
}
first_caption_rewritten() { e2e_captions | head -n 1 | grep -q '^Rewrite'; }
rewrite_list &
rewriter=$!
e2e_wait_for 3 "a rewritten list on the launch bar" first_caption_rewritten
kill -0 "$rewriter" 2>/dev/null || fail "the rewrites ended before the launch bar followed them"
kill "$rewriter"
wait "$rewriter" 2>/dev/null || true
pass "$(e2e_captions | head -n 1) while the rewrites went on"

printf 'Three,/usr/bin/true\r\nFour,/usr/bin/touch %s\r\n' "$marker" >"$E2E_DIR/vantrel.ini.new"
mv "$E2E_DIR/vantrel.ini.new" "$E2E_LIST"
e2e_wait_for "$E2E_WAIT" "the captions Three Four" e2e_captions_are Three Four

check "File > Exit ends with status 0 and keeps the new list"
e2e_open_file_menu
popup=$E2E_POPUP
e2e_geometry "$popup"
xdotool mousemove --window "$popup" $((E2E_W / 2)) $((E2E_H / 2)) click 1
e2e_wait_exit
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
e2e_file_is "$E2E_LIST" "Three,/usr/bin/true" "Four,/usr/bin/touch $marker" \
    || fail "list file after Exit: $(e2e_bytes "$E2E_LIST")"
[ "$(ls -A "$E2E_DIR" | sort | tr '\n' ' ')" = ".vantrel.lock temp vantrel vantrel-exec vantrel.ini " ] \
    || fail "the program folder holds $(ls -A "$E2E_DIR")"
pass "status 0, the two lines of the other program, nothing else in the folder but the lock"
