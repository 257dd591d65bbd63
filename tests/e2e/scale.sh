#!/usr/bin/env bash
# Vantrel at twice the scale under Xvfb, set by QT_SCALE_FACTOR=2 ("factor") or by the X
# resource Xft.dpi: 192 ("xftdpi"): the window is twice the table size, and the controls, found
# in a picture of the window, lie at their table places times two, within a pixel, collapsed
# and expanded. Only controls with background all around are looked at (in the editor panel
# several touch each other); the window tests check every control's place offscreen.
# Usage: scale.sh <factor|xftdpi> <vantrel executable> <source dir> <helpers folder> <imagediff>
# (the helpers folder holds grabwindow and xresources)
source "$(dirname "$0")/lib.sh"
[ $# -eq 5 ] || fail "usage: $0 <factor|xftdpi> <vantrel executable> <source dir> <helpers folder> <imagediff>"
mode=$1
GRAB=$4/grabwindow
IMAGEDIFF=$5
# Twice the resolution, for the click places and the window's size that lib.sh checks.
E2E_DPI=192
# The program rounds twips to its logical pixels (15 twips each at the layout's scale), which the
# screen doubles.
logical() { echo $((($1 * E2E_LAYOUT * 2 + 240) / 480)); }
e2e_px() { echo $((2 * $(logical "$1"))); }
e2e_init "$2" "$3"
case $mode in
    factor) export QT_SCALE_FACTOR=2 ;;
    # In the form xrdb stores it, a tab after the colon and a line end, which Qt looks for.
    xftdpi) "$4/xresources" $'Xft.dpi:\t192\n' || fail "could not set Xft.dpi" ;;
    *) fail "unknown mode $mode" ;;
esac

e2e_write_list "One,/usr/bin/true"
e2e_start_program
e2e_wait_window

# The client area's top in the window: below the menu bar, whose height is what the client area
# leaves of the window.
client_top() { echo $((E2E_H - 2 * $(logical "$1"))); }

# check_places CLIENT_HEIGHT_TWIPS NAME:LEFT,TOP,WIDTH,HEIGHT...: each control, found in a picture
# of the window, lies at twice its table place in logical pixels, within a pixel.
check_places()
{
    local top0 control name place left top width height wanted found
    e2e_geometry
    top0=$(client_top "$1")
    shift
    "$GRAB" "$E2E_WIN" "$E2E_TMP/window.png" 2>/dev/null || fail "could not take a picture of the window"
    for control in "$@"; do
        name=${control%%:*}
        place=${control#*:}
        IFS=, read -r left top width height <<<"$place"
        wanted="$((2 * $(logical $left))) $((top0 + 2 * $(logical $top))) $((2 * $(logical $width))) $((2 * $(logical $height)))"
        found=$("$IMAGEDIFF" edges "$E2E_TMP/window.png" $wanted)
        [ "$found" != none ] || fail "$name is not drawn about $wanted"
        read -r fl ft fw fh <<<"$found"
        within() { local d=$(($1 - 2 * $(logical $2))); [ "${d#-}" -le 1 ]; }
        within "$fl" "$left" && within $((ft - top0)) "$top" && within "$fw" "$width" \
            && within "$fh" "$height" \
            || fail "$name is drawn at $found (client area from $top0 down), not at twice $place twips"
        echo "  $name: $found"
    done
}

check "the window is twice its table size: $(e2e_px 7290) pixels wide (lib.sh checked)"
[ "$E2E_H" -ge $((2 * $(logical 2045))) ] || fail "height $E2E_H"
pass "$E2E_W x $E2E_H"

check "collapsed, the launch bar, the notice and Show Details lie at twice their table places"
check_places 2045 Command1:120,120,1215,495 Command2:1560,120,1215,495 Command3:3000,120,1215,495 \
    Command4:4440,120,1215,495 Command5:5880,120,1215,495 Command6:120,720,1215,495 \
    Command7:1560,720,1215,495 Command8:3000,720,1215,495 Command9:4440,720,1215,495 \
    Command10:5880,720,1215,495 Label1:1560,1320,5535,495 Command16:120,1440,1215,255
pass "all twelve within a pixel"

check "expanded, Hide Details, the two text boxes, Test It and Add It lie at twice their places"
e2e_click_show_details
expanded() { e2e_geometry; [ "$E2E_H" -ge $((2 * $(logical 4995))) ]; }
e2e_wait_for "$E2E_WAIT" "the window to expand" expanded
# The focus passed to Hide Details, whose focus ring would widen it: Tab takes it on to the list.
xdotool key Tab
expanded_places() {
    check_places 4995 Command17:120,1440,1215,255 TxtShortName:120,3960,1215,285 \
        TxtPath:1560,3960,5415,285 Command18:120,4320,1215,375 Command11:1560,4320,5415,375
}
expanded_places_hold() { (expanded_places) >/dev/null 2>&1; }
e2e_wait_for "$E2E_WAIT" "the five controls at twice their places" expanded_places_hold
expanded_places
pass "all five within a pixel"
