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

# No panel and a plain background: everything on the screen but the background is the window.
wl_as sh -c 'cat >"$0"' "$E2E_TMP/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff204060
INI
wl_background "$E2E_TMP/compositor.log" weston --config="$E2E_TMP/weston.ini" \
    --backend=headless-backend.so --use-pixman --debug --socket=vantrel-weston \
    --width=1024 --height=768
WL_COMPOSITOR_PID=$WL_LAST_PID
wl_wait_socket vantrel-weston
wl_start_program

# screenshot NAME: a screenshot of the whole output as NAME.png (weston-screenshooter names its
# file after the second, so each one is taken in a folder of its own).
screenshot()
{
    local folder=$E2E_TMP/shot-$1
    wl_as mkdir "$folder"
    (cd "$folder" && wl_as weston-screenshooter >/dev/null 2>&1) || return 1
    local taken=("$folder"/*.png)
    [ -f "${taken[0]}" ] && mv "${taken[0]}" "$E2E_TMP/$1.png"
}

check "the window shows"
shots=0
window_shown()
{
    kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended: $(cat "$E2E_TMP/vantrel.out")"
    shots=$((shots + 1))
    screenshot "wait-$shots" || return 1
    [[ $("$IMAGEDIFF" "$E2E_TMP/wait-$shots.png" "$E2E_TMP/wait-$shots.png") == "window "[0-9]* ]]
}
e2e_wait_for "$E2E_WAIT" "the window on the screen" window_shown
# Once the window is there, wait for the first tick before the first of the two screenshots.
sleep 1.2
screenshot first || fail "weston-screenshooter took no screenshot"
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
    screenshot "$next" || fail "weston-screenshooter took no screenshot"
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
