#!/usr/bin/env bash
# The caption clock on a Wayland compositor that leaves the title bar to the program: weston's
# headless backend. Vantrel draws its own title bar there, inside its window, in place of Qt's
# (which has a maximise button), so the window has no frame of Qt's around it. Two screenshots
# one tick apart differ, and only in the title bar.
# Usage: weston.sh <vantrel executable> <imagediff executable>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
[ $# -eq 2 ] || fail "usage: $0 <vantrel executable> <imagediff executable>"
IMAGEDIFF=$2
wl_init "$1" weston weston-screenshooter
wl_write_list "One,/usr/bin/true"

wl_start_weston vantrel-weston
wl_start_program

check "the window shows"
wl_wait_window_shot "$IMAGEDIFF"
# Once the window is there, wait for the first tick before the first of the two screenshots.
sleep 1.2
wl_screenshot first || fail "weston-screenshooter took no screenshot"
read -r _ wx wy ww wh < <("$IMAGEDIFF" "$E2E_TMP/first.png" "$E2E_TMP/first.png" | grep '^window')
pass "window at $wx,$wy, $ww x $wh"

check "the window is as wide as its controls' area: no frame of Qt's around it"
# 7290 twips at 96 DPI at the layout's scale; Qt's own title bar would add 3 pixels of frame on
# each side, a width no scale gives.
e2e_find_layout "$ww"
pass "$ww pixels, the layout at $E2E_LAYOUT/16"

check "one tick later the title bar, and only the title bar, has changed"
# A tick that falls just after a second begins and the next just before the following one shows
# the same caption twice, so a pair that shows no change is followed by one more screenshot.
previous=first
for next in second third; do
    sleep 1.1
    wl_screenshot "$next" || fail "weston-screenshooter took no screenshot"
    read -r _ cx cy cw ch < <("$IMAGEDIFF" "$E2E_TMP/$previous.png" "$E2E_TMP/$next.png" | grep '^changed')
    [ "$cx" = none ] || break
    previous=$next
done
[ "$cx" != none ] || fail "three screenshots a tick apart are the same: the title bar did not show the new caption"
# The title bar is the window's top rows, no higher than the 30 pixels of Qt's.
[ "$cx" -ge "$wx" ] && [ $((cx + cw)) -le $((wx + ww)) ] && [ "$cy" -ge "$wy" ] \
    && [ $((cy + ch)) -le $((wy + 30)) ] \
    || fail "the screenshots differ at $cx,$cy, $cw x $ch, not only in the title bar of the window at $wx,$wy"
pass "$previous and $next differ at $cx,$cy, $cw x $ch, inside the title bar"
