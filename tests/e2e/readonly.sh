#!/usr/bin/env bash
# A start-up that cannot read the list: with a read-only list file (no write permission bit,
# which counts even for root) the program shows one message box titled "Vantrel" instead of its
# window, and once the box is closed it ends with a non-zero status, leaving the list file as it
# was.
# Usage: readonly.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_write_list "One,/usr/bin/true" "Two,/usr/bin/true"
chmod 0444 "$E2E_LIST"
cp -p "$E2E_LIST" "$E2E_TMP/list-before"

e2e_start_program

check "a message box titled \"Vantrel\" shows"
e2e_wait_failure_box
box=$E2E_BOX
pass "box $box, and no main window"

check "the failure names the list file on stderr"
grep -qF "$E2E_LIST" "$E2E_TMP/vantrel.out" || fail "stderr does not name $E2E_LIST"
pass "$(grep -F "$E2E_LIST" "$E2E_TMP/vantrel.out")"

check "Return closes the box and the program ends with a non-zero status"
e2e_close_failure_box
[ "$E2E_STATUS" -ne 0 ] || fail "exit status 0"
pass "exit status $E2E_STATUS"

check "the list file is unchanged and no scratch file was made"
cmp -s "$E2E_LIST" "$E2E_TMP/list-before" || fail "list file now: $(e2e_bytes "$E2E_LIST")"
[ "$(stat -c %a "$E2E_LIST")" = 444 ] || fail "mode now $(stat -c %a "$E2E_LIST")"
[ ! -e "$E2E_SCRATCH" ] || fail "a scratch file was made"
pass "same bytes, mode 0444"
