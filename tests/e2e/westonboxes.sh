#!/usr/bin/env bash
# A box on a Wayland compositor that leaves title bars to the program (weston's headless
# backend): the "Cannot start" box of a slot, asked for by a second start with --launch, opens
# as the window's child (xdg_toplevel.set_parent names the window's toplevel, from which the
# compositor places it; weston's shell places every window where it likes) and in Vantrel's own
# title bar, as the window's: its top right corner, where Close is, is drawn as the window's is.
# Qt's own title bar would put a maximise button there and a frame around it.
# Usage: westonboxes.sh <vantrel executable> <imagediff executable>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
[ $# -eq 2 ] || fail "usage: $0 <vantrel executable> <imagediff executable>"
IMAGEDIFF=$2
wl_init "$1" weston weston-screenshooter
wl_write_list "Bad,/no/such/program"

wl_start_weston vantrel-boxes
# The requests the program makes of the compositor, logged by Wayland's client library.
WAYLAND_DEBUG=client wl_start_program

check "the window shows"
wl_wait_window_shot "$IMAGEDIFF"
sleep 0.5
wl_screenshot window || fail "weston-screenshooter took no screenshot"
read -r _ wx wy ww wh < <("$IMAGEDIFF" "$E2E_TMP/window.png" "$E2E_TMP/window.png" | grep '^window')
e2e_find_layout "$ww"
pass "window at $wx,$wy, $ww x $wh"

check "slot 1's \"Cannot start\" box opens as the window's child"
# The first toplevel the program makes is the window's.
toplevels() { sed -n 's/.*get_toplevel(new id \(xdg_toplevel@[0-9]*\)).*/\1/p' "$E2E_TMP/vantrel.out"; }
window_toplevel=$(toplevels | head -n 1)
[ -n "$window_toplevel" ] || fail "no toplevel in the program's log"
(cd "$E2E_TMP/cwd" && wl_as "$E2E_TMP/program/vantrel" --launch 1 >"$E2E_TMP/launch.out" 2>&1) \
    || fail "vantrel --launch 1 failed: $(cat "$E2E_TMP/launch.out")"
box_toplevel=""
box_made() { box_toplevel=$(toplevels | sed -n 2p); [ -n "$box_toplevel" ]; }
e2e_wait_for "$E2E_WAIT" "a second toplevel, the box" box_made
parent_set() { grep -q "$box_toplevel\.set_parent($window_toplevel)" "$E2E_TMP/vantrel.out"; }
e2e_wait_for "$E2E_WAIT" "$box_toplevel.set_parent($window_toplevel)" parent_set
! grep -q "$box_toplevel\.set_maximized" "$E2E_TMP/vantrel.out" || fail "the box asks to be maximised"
pass "$box_toplevel.set_parent($window_toplevel)"

check "the box's title bar is Vantrel's own, as the window's"
# The window's top right corner, where Close is and no other button, is looked for in a
# screenshot with the box open: at the window's own corner (where the box does not lie over
# it) and at the box's.
corner=20
sleep 1
wl_screenshot box || fail "weston-screenshooter took no screenshot"
found=$("$IMAGEDIFF" find "$E2E_TMP/box.png" "$E2E_TMP/window.png" $((wx + ww - corner)) "$wy" \
    "$corner" "$corner" | grep -v "^$((wx + ww - corner)) $wy\$" || true)
[ "$(grep -c '^[0-9]' <<<"$found")" -eq 1 ] \
    || fail "the window's title bar corner is found at \"$found\", not at one box's corner"
read -r bx by <<<"$found"
pass "the box's title bar ends at $((bx + corner)),$by as the window's does"
