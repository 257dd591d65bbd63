#!/usr/bin/env bash
# Vantrel on a Wayland compositor: headless sway. The window appears with the app id of its
# desktop entry, its title goes from "Vantrel" to the caption clock, and slot 1 starts its
# command when pressed with the keyboard (it has the focus when the window opens; a virtual
# keyboard from wtype presses Space) and when clicked with the pointer (headless sway has no
# pointer device: wlclick makes a virtual one for each click).
# Usage: sway.sh <vantrel executable> <wlclick executable>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
[ $# -eq 2 ] || fail "usage: $0 <vantrel executable> <wlclick executable>"
WLCLICK=$2
[ -x "$WLCLICK" ] || fail "no executable at $WLCLICK"
wl_init "$1" sway swaymsg wtype
marker=$E2E_TMP/home/touched-by-slot-1
other=$E2E_TMP/home/touched-by-slot-2
wl_write_list "Touch,/usr/bin/touch $marker" "Other,/usr/bin/touch $other"

# A floating window without a border shows its content at the place it is moved to.
wl_start_sway

# Every window event, one JSON object a line, from before the window exists.
wl_background "$E2E_TMP/events" swaymsg --monitor --raw --type subscribe '["window"]'
sleep 0.2
wl_start_program

# read_titles: writes "<change> <app id> <title>" for each window event so far into
# $E2E_TMP/titles (swaymsg --raw prints each event on one line; a container's own name and app
# id come before its child nodes, which a window has none of). The tests grep that file, never
# a pipe that grep -q may close early.
read_titles()
{
    local line change
    while IFS= read -r line; do
        change=$(json_string change "$line")
        [ -z "$change" ] || echo "$change $(json_string app_id "$line") $(json_string name "$line")"
    done <"$E2E_TMP/events" >"$E2E_TMP/titles"
}

# The window's titles so far, in order, one a line.
window_titles() { read_titles; sed -n 's/^title vantrel //p' "$E2E_TMP/titles"; }

# json_string KEY LINE: the first string value of KEY in LINE, or nothing (a null, no such key).
json_string()
{
    grep -o -m 1 "\"$1\": *\"[^\"]*\"" <<<"$2" | sed 's/^[^:]*: *"\(.*\)"$/\1/' || true
}

check "the window appears with the app id vantrel"
window_new() { read_titles; grep -q '^new vantrel' "$E2E_TMP/titles"; }
e2e_wait_for "$E2E_WAIT" "a window of app id vantrel" window_new
swaymsg --raw --type get_tree >"$E2E_TMP/tree" || fail "swaymsg get_tree failed"
grep -q '"app_id": *"vantrel"' "$E2E_TMP/tree" || fail "get_tree shows no app id vantrel"
pass "sway's tree holds app id vantrel"

check "its title is \"Vantrel\", then the caption clock"
clock_shown() { [ "$(window_titles | grep -cv '^Vantrel$')" -gt 0 ]; }
e2e_wait_for "$E2E_WAIT" "the caption clock in the title" clock_shown
window_titles >"$E2E_TMP/window-titles"
first=$(sed -n 1p "$E2E_TMP/window-titles")
[ "$first" = Vantrel ] || fail "the first title was \"$first\""
clock=$(grep -m 1 -v '^Vantrel$' "$E2E_TMP/window-titles")
E2E_LOCALE=C.UTF-8
e2e_caption_matches "$clock" || fail "the title after a tick"
pass "\"Vantrel\", then \"$clock\""

check "Space on slot 1, which has the focus, starts its command"
# wtype's keyboard is new to sway; it waits a little before the key, so that Qt has taken the
# keyboard and its focus before the press.
wl_as wtype -s 500 -k space || fail "wtype failed"
e2e_wait_for "$E2E_WAIT" "slot 1's command to run" test -e "$marker"
pass "$marker exists"

check "a pointer click on slot 1 starts its command, and no other"
wl_as rm "$marker"
# The window is put where the click is aimed. Slot 1 lies at 120, 120 twips, 1215 x 495, below
# the menu bar, at 96 DPI: 15 twips a pixel at the layout's scale, which the window's width
# tells (e2e_find_layout). The menu bar is what the window holds over the area of the controls
# (2705 - 660 twips high while collapsed).
swaymsg '[app_id="vantrel"] move absolute position 200 100' >/dev/null || fail "swaymsg move failed"
swaymsg --raw --type get_tree >"$E2E_TMP/tree" || fail "swaymsg get_tree failed"
# A node's window_rect, the place of its content, comes a few lines before its app_id.
window_rect=$(grep -B 30 '"app_id": *"vantrel"' "$E2E_TMP/tree" | grep -m 1 -A 5 '"window_rect"')
window_width=$(sed -n 's/^ *"width": *\([0-9]*\).*/\1/p' <<<"$window_rect")
window_height=$(sed -n 's/^ *"height": *\([0-9]*\).*/\1/p' <<<"$window_rect")
[ -n "$window_height" ] && [ -n "$window_width" ] || fail "no size for the window in sway's tree"
e2e_find_layout "$window_width"
menu_height=$((window_height - $(e2e_px 2045)))
# sway draws the title bar, so the window holds no title bar of its own above the menu bar.
[ "$menu_height" -gt 0 ] && [ "$menu_height" -lt 40 ] \
    || fail "the window is $window_height pixels high: $menu_height above the controls"
wl_as "$WLCLICK" $((200 + $(e2e_px 120) + $(e2e_px 1215) / 2)) \
    $((100 + menu_height + $(e2e_px 120) + $(e2e_px 495) / 2)) 1280 1024 \
    || fail "wlclick failed"
e2e_wait_for "$E2E_WAIT" "slot 1's command to run" test -e "$marker"
sleep 0.3
[ ! -e "$other" ] || fail "the click also started slot 2's command"
pass "$marker exists again, $other does not"
