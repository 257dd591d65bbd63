#!/usr/bin/env bash
# The install into a temporary HOME: the program in ~/.local/opt/vantrel, the desktop entry (valid,
# naming the installed program and the window's class), the icons, the link in ~/.local/bin; the
# program started through the link runs from the program folder and creates its list there; a
# second install leaves the list as it was; scripts/uninstall removes everything but the list and
# the lock file the program made beside it (it holds no data, and a window may be holding it). A
# program folder with a blank in its name gets a valid entry too.
# Usage: install.sh <build dir> <source dir> <vantrel executable>
source "$(dirname "$0")/lib.sh"
[ $# -eq 3 ] || fail "usage: $0 <build dir> <source dir> <vantrel executable>"
BUILD=$1
e2e_init "$3" "$2"
prefix=$HOME/.local/opt/vantrel
apps=$HOME/.local/share/applications
icons=$HOME/.local/share/icons/hicolor
link=$HOME/.local/bin/vantrel

install_into()
{
    cmake --install "$BUILD" --prefix "$1" >"$E2E_TMP/install.log" 2>&1 \
        || fail "the install into $1 failed: $(cat "$E2E_TMP/install.log")"
}

# png_size FILE: "<width>x<height>" from the PNG's header.
png_size()
{
    local bytes
    bytes=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' ' ' ')
    set -- $bytes
    echo "$(($1 << 24 | $2 << 16 | $3 << 8 | $4))x$(($5 << 24 | $6 << 16 | $7 << 8 | $8))"
}

# entry_value KEY: the value of KEY in the installed desktop entry.
entry_value() { sed -n "s/^$1=//p" "$apps/vantrel.desktop"; }

check "the install puts the program, the desktop entry, the icons and the link, and no list"
install_into "$prefix"
[ -x "$prefix/vantrel" ] || fail "no program in $prefix"
[ -f "$prefix/vantrel-wayland.so" ] || fail "no Wayland module beside the program in $prefix"
[ -x "$prefix/vantrel-exec" ] || fail "no vantrel-exec beside the program in $prefix"
[ -f "$apps/vantrel.desktop" ] || fail "no desktop entry in $apps"
[ -f "$icons/scalable/apps/vantrel.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
    png=$icons/${size}x${size}/apps/vantrel.png
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png")"
done
[ "$(readlink "$link")" = "$prefix/vantrel" ] || fail "$link does not point to $prefix/vantrel"
[ ! -e "$prefix/vantrel.ini" ] || fail "the install created vantrel.ini"
pass "$(find "$HOME/.local" \( -type f -o -type l \) | wc -l) files, icons 16 to 256 and scalable"

check "the desktop entry is valid and names the installed program"
desktop-file-validate "$apps/vantrel.desktop" || fail "desktop-file-validate"
[ "$(entry_value Exec)" = "\"$prefix/vantrel\"" ] || fail "Exec=$(entry_value Exec)"
[ "$(entry_value TryExec)" = "$prefix/vantrel" ] || fail "TryExec=$(entry_value TryExec)"
[ "$(entry_value Icon)" = vantrel ] || fail "Icon=$(entry_value Icon)"
[ "$(entry_value Categories)" = "Utility;" ] || fail "Categories=$(entry_value Categories)"
for key in Type Name GenericName Comment StartupWMClass StartupNotify; do
    [ -n "$(entry_value "$key")" ] || fail "no $key"
done
pass "Exec=$(entry_value Exec)"

check "started through the link, the program runs from its folder and creates its list there"
mkdir -p "$E2E_TMP/cwd"
(cd "$E2E_TMP/cwd" && exec "$link" </dev/null >"$E2E_TMP/vantrel.out" 2>&1) &
E2E_PID=$!
E2E_STARTED=$(e2e_now)
e2e_wait_window
e2e_wait_for "$E2E_WAIT" "the list file in $prefix" test -f "$prefix/vantrel.ini"
[ ! -s "$prefix/vantrel.ini" ] || fail "the new list file is not empty"
[ ! -e "$HOME/.local/bin/vantrel.ini" ] && [ ! -e "$E2E_TMP/cwd/vantrel.ini" ] \
    || fail "a list file was made beside the link or in the working folder"
pass "$prefix/vantrel.ini, empty"

check "the entry's StartupWMClass is the window's class"
class=$(xprop -id "$E2E_WIN" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
[ "$(entry_value StartupWMClass)" = "$class" ] \
    || fail "StartupWMClass=$(entry_value StartupWMClass), the window's class is \"$class\""
pass "$class"
kill "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
E2E_PID=""

check "installing again leaves the list as it is"
printf 'Notes,/usr/bin/true\r\n' >"$prefix/vantrel.ini"
install_into "$prefix"
e2e_file_is "$prefix/vantrel.ini" "Notes,/usr/bin/true" || fail "the list changed: $(e2e_bytes "$prefix/vantrel.ini")"
pass "still one entry"

check "scripts/uninstall removes everything the install put there but the list"
(unset VANTREL_PREFIX; bash "$E2E_SOURCE/scripts/uninstall" >"$E2E_TMP/uninstall.log" 2>&1) \
    || fail "scripts/uninstall failed: $(cat "$E2E_TMP/uninstall.log")"
kept="$prefix/.vantrel.lock $prefix/vantrel.ini "
left=$(find "$HOME/.local" \( -type f -o -type l \) -print | sort | tr '\n' ' ')
[ "$left" = "$kept" ] || fail "left: $left"
e2e_file_is "$prefix/vantrel.ini" "Notes,/usr/bin/true" || fail "the list changed"
pass "only $left"

check "a program folder with a blank in its name gets a valid, quoted Exec"
blank="$HOME/My Programs/vantrel"
install_into "$blank"
desktop-file-validate "$apps/vantrel.desktop" || fail "desktop-file-validate"
[ "$(entry_value Exec)" = "\"$blank/vantrel\"" ] || fail "Exec=$(entry_value Exec)"
VANTREL_PREFIX=$blank bash "$E2E_SOURCE/scripts/uninstall" >"$E2E_TMP/uninstall.log" 2>&1 \
    || fail "scripts/uninstall failed: $(cat "$E2E_TMP/uninstall.log")"
left=$(find "$HOME/.local" "$HOME/My Programs" \( -type f -o -type l \) -print | sort | tr '\n' ' ')
[ "$left" = "$kept" ] || fail "left: $left"
pass "Exec=\"$blank/vantrel\", removed again"
