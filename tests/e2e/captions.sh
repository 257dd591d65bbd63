#!/usr/bin/env bash
# Long titles in a real window, at a scale factor of 1 or 2: each caption of the launch bar is
# painted inside its button, clear of the button's left and right margins (inkcheck.c compares
# every captioned button with a blank one, so the check holds whatever the font's shapes).
# Usage: captions.sh <vantrel executable> <source dir> <inkcheck executable> <scale factor>
source "$(dirname "$0")/lib.sh"
[ $# -eq 4 ] || fail "usage: $0 <vantrel executable> <source dir> <inkcheck executable> <scale>"
inkcheck=$3
scale=$4
[ -x "$inkcheck" ] || fail "no inkcheck at $inkcheck"
e2e_init "$1" "$2"
export QT_SCALE_FACTOR=$scale
# The program places controls at pixels(twips) of its 96 DPI logical resolution, at the layout's
# scale; the screen shows each logical pixel as scale × scale.
e2e_px() { echo $(((($1 * E2E_DPI * E2E_LAYOUT * 2 + 23040) / 46080) * scale)); }

titles=("Terminal Window" "Firefox Web Browser" "LibreOffice Calc" "System Monitor"
    "GIMP Image Editor")
e2e_write_list "${titles[0]},/usr/bin/true" "${titles[1]},/usr/bin/true" \
    "${titles[2]},/usr/bin/true" "${titles[3]},/usr/bin/true" "${titles[4]},/usr/bin/true"
# Away from the buttons, so that none shows the pointer's hover.
xdotool mousemove 0 0
e2e_start_program
e2e_wait_window

check "at scale $scale, the five titles are painted inside their buttons (slots 6 to 10 blank)"
# The margin is the frame and the space the style keeps between frame and label.
margin=$((4 * scale))
places=()
for left in 120 1560 3000 4440 5880; do
    places+=("$(e2e_px $left)" $((E2E_MENU_H + $(e2e_px 120))))
    places+=("$(e2e_px $left)" $((E2E_MENU_H + $(e2e_px 720))))
done
captions_painted()
{
    ink_status=0
    "$inkcheck" "$E2E_WIN" "$margin" "$(e2e_px 1215)" "$(e2e_px 495)" "${places[@]}" \
        >"$E2E_TMP/ink" 2>&1 || ink_status=$?
    [ "$ink_status" -ne 2 ]
}
e2e_wait_for "$E2E_WAIT" "the captions to be painted" captions_painted
cat "$E2E_TMP/ink"
[ "$ink_status" -eq 0 ] || fail "a caption reaches into its button's margins"
pass "window $E2E_W x $E2E_H, margins of $margin pixels clear"
