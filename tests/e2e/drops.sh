#!/usr/bin/env bash
# Files dropped onto the real window from a drag source of the tests' own (dragsource.cpp), as
# from a file manager: a desktop entry dropped on a launch button of the collapsed window opens
# the editor panel and fills both boxes; "Add It" adds the entry and its slot starts the entry's
# program with its arguments. An executable dropped on the list fills Full Path with its path,
# quoted for its blank, and the emptied Short Title with its file name. Neither drop moves the file.
# Typed into Short Title, the entry is offered in a drop-down, and Down and Return choose it. The
# entry dropped on slot 2, which holds an entry, is added at its place.
# Usage: drops.sh <vantrel executable> <source dir> <dragsource executable>
source "$(dirname "$0")/lib.sh"
[ $# -eq 3 ] || fail "usage: $0 <vantrel executable> <source dir> <dragsource executable>"
e2e_init "$1" "$2"
dragsource=$3

# A desktop of the test's own: one entry in the user's folder, no system ones.
export XDG_DATA_DIRS=$E2E_TMP/system
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_DIRS"
marker="$E2E_TMP/made by the entry"
entry=$XDG_DATA_HOME/applications/vt-marker.desktop
printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Marker Maker' \
    "Exec=/usr/bin/touch \"$marker\" %U" >"$entry"
tool="$E2E_TMP/tools/make marker"
marker2=$E2E_TMP/made-by-the-tool
mkdir -p "$E2E_TMP/tools"
printf '#!/bin/sh\ntouch %s\n' "$marker2" >"$tool"
chmod +x "$tool"
e2e_write_list

e2e_start_program
e2e_wait_window

# drag_to X Y: drags from the drag source's window to X, Y of the main window (pixels), in steps,
# as a hand moves, and waits for the source to report the end of the drag; sets E2E_DRAG_ENDED.
drag_to()
{
    local x=$1 y=$2 before step
    before=$(grep -c 'drag ended' "$E2E_TMP/dragsource.out" || true)
    xdotool mousemove --window "$source" 50 30 mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove --window "$E2E_WIN" $((x + 60 - step * 10)) $((y + 30 - step * 5))
        sleep 0.05
    done
    xdotool mousemove --window "$E2E_WIN" "$x" "$y"
    sleep 0.2
    xdotool mouseup 1
    e2e_wait_for "$E2E_WAIT" "the drag to end" \
        eval '[ "$(grep -c "drag ended" "$E2E_TMP/dragsource.out")" -gt '"$before"' ]'
    E2E_DRAG_ENDED=$(grep 'drag ended' "$E2E_TMP/dragsource.out" | tail -n 1)
}

start_source()
{
    "$dragsource" "$1" 0 900 >"$E2E_TMP/dragsource.out" 2>&1 </dev/null &
    E2E_SOURCE_PID=$!
    source=""
    e2e_wait_for "$E2E_WAIT" "the drag source's window" \
        eval 'source=$(e2e_find_visible --name "^dragsource$"); [ -n "$source" ]'
}
stop_source() { kill "$E2E_SOURCE_PID" 2>/dev/null || true; wait "$E2E_SOURCE_PID" 2>/dev/null || true; }
# The drag source goes first; the clean-up then ends the test with the status it had.
trap 'e2e_status=$?; stop_source; (exit "$e2e_status"); e2e_cleanup' EXIT

check "a desktop entry dropped on slot 1 of the collapsed window opens the panel and fills both boxes"
start_source "$entry"
collapsed_h=$E2E_H
expanded_h=$((E2E_MENU_H + $(e2e_px $((5655 - 660)))))
drag_to $(($(e2e_px 120) + $(e2e_px 1215) / 2)) $((E2E_MENU_H + $(e2e_px 120) + $(e2e_px 495) / 2))
[ "$E2E_DRAG_ENDED" = "drag ended: copy" ] || fail "the source says \"$E2E_DRAG_ENDED\""
e2e_wait_for "$E2E_WAIT" "the window to grow from $collapsed_h to $expanded_h pixels" \
    eval 'e2e_geometry; [ "$E2E_H" -eq "$expanded_h" ]'
[ -f "$entry" ] || fail "the dropped entry is gone"
stop_source
e2e_click_add_it
e2e_wait_for "$E2E_WAIT" "the list file to gain the entry" \
    e2e_file_is "$E2E_LIST" "Marker Maker,/usr/bin/touch \"$marker\""
pass "taken as a copy; \"Add It\" added \"Marker Maker,/usr/bin/touch \\\"$marker\\\"\""

check "slot 1 starts the entry's program with its argument"
e2e_click_slot 1
e2e_wait_for "$E2E_WAIT" "the file \"$marker\"" test -e "$marker"
pass "\"$marker\" made"

check "an executable dropped on the list fills Full Path with its quoted path and the empty Short Title with its name"
e2e_click_short_name
xdotool key ctrl+a BackSpace
start_source "$tool"
drag_to $(($(e2e_px 120) + $(e2e_px 6975) / 2)) $((E2E_MENU_H + $(e2e_px 2400) + $(e2e_px 840) / 2))
[ "$E2E_DRAG_ENDED" = "drag ended: copy" ] || fail "the source says \"$E2E_DRAG_ENDED\""
stop_source
e2e_click_add_it
e2e_wait_for "$E2E_WAIT" "the list file to gain the tool" \
    e2e_file_is "$E2E_LIST" "Marker Maker,/usr/bin/touch \"$marker\"" "make marker,\"$tool\""
e2e_click_slot 2
e2e_wait_for "$E2E_WAIT" "the tool to make $marker2" test -e "$marker2"
pass "\"make marker,\\\"$tool\\\"\" added, and slot 2 starts it"

check "typing \"mark\" into Short Title offers the entry; Down and Return choose it"
e2e_click_short_name
xdotool key ctrl+a BackSpace
xdotool type --delay 30 "mark"
popup=""
e2e_wait_for "$E2E_WAIT" "the drop-down under Short Title" \
    eval 'for w in $(xdotool search --onlyvisible --class "^vantrel$" 2>/dev/null); do [ "$w" = "$E2E_WIN" ] || popup=$w; done; [ -n "$popup" ]'
xdotool key Down Return
e2e_click_add_it
e2e_wait_for "$E2E_WAIT" "the list file to gain the chosen entry" \
    e2e_file_is "$E2E_LIST" "Marker Maker,/usr/bin/touch \"$marker\"" "make marker,\"$tool\"" \
    "Marker Maker,/usr/bin/touch \"$marker\""
pass "chosen from the drop-down and added"

check "the desktop entry dropped on slot 2, which holds an entry, is added at slot 2's place"
start_source "$entry"
drag_to $(($(e2e_px 1560) + $(e2e_px 1215) / 2)) $((E2E_MENU_H + $(e2e_px 120) + $(e2e_px 495) / 2))
[ "$E2E_DRAG_ENDED" = "drag ended: copy" ] || fail "the source says \"$E2E_DRAG_ENDED\""
stop_source
e2e_click_add_it
e2e_wait_for "$E2E_WAIT" "the list file to gain the entry in second place" \
    e2e_file_is "$E2E_LIST" "Marker Maker,/usr/bin/touch \"$marker\"" \
    "Marker Maker,/usr/bin/touch \"$marker\"" "make marker,\"$tool\"" \
    "Marker Maker,/usr/bin/touch \"$marker\""
pass "added as the second entry, the others one slot on"
