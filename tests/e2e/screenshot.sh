#!/usr/bin/env bash
# Takes the README's picture, docs/screenshot.png: the real window under Xvfb with sample
# shortcuts of real, long titles, the editor panel open, after the first tick of the caption
# clock. Not a test.
# It needs ImageMagick's import, which it installs with apt-get when missing (only this script
# uses it; it is not something Vantrel or its tests need).
# Usage: screenshot.sh [vantrel executable]   (default: build/vantrel of the source tree)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/tests/e2e/lib.sh"

if ! command -v import >/dev/null 2>&1; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        imagemagick </dev/null
fi

e2e_init "${1:-$source_dir/build/vantrel}" "$source_dir"
e2e_write_list "Terminal Window,/usr/bin/xterm" "Firefox Web Browser,/usr/bin/firefox" \
    "LibreOffice Calc,/usr/bin/localc" "System Monitor,/usr/bin/gnome-system-monitor" \
    "GIMP Image Editor,/usr/bin/gimp" "Files,/usr/bin/nautilus" "Text Editor,/usr/bin/gedit" \
    "Disk Usage Analyzer & Cleaner,/usr/bin/baobab" "Calculator,/usr/bin/gnome-calculator"
e2e_start_program
e2e_wait_window

e2e_click_show_details
expanded_h=$((E2E_MENU_H + $(e2e_px $((5655 - 660)))))
e2e_wait_for "$E2E_WAIT" "the window to expand" eval 'e2e_geometry; [ "$E2E_H" -eq "$expanded_h" ]'
# Away from the buttons, so that none shows the pointer's hover.
xdotool mousemove 0 0
e2e_wait_for "$E2E_WAIT" "the first tick" eval '[ "$(e2e_title)" != Vantrel ]'
# One more tick, so that the window has repainted after the pointer left.
title=$(e2e_title)
e2e_wait_for "$E2E_WAIT" "the next tick" eval '[ "$(e2e_title)" != "$title" ]'

mkdir -p "$source_dir/docs"
out=$source_dir/docs/screenshot.png
import -window "$E2E_WIN" -define png:exclude-chunks=date,time -strip "png:$out"
echo "wrote $out ($(stat -c %s "$out") bytes), caption: $(e2e_title)"
