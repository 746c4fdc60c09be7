#!/usr/bin/env bash
# A refused entry that had wrapped past its box, in a real terminal: a hundred
# 1s at the capacitance, then Enter (Overflow). After the notice the terminal
# shows what the replay shows, and none of the digits outside the redrawn box.
source "$(dirname "$0")/lib.sh" "$@"

ones=$(printf '1%.0s' $(seq 100))
start_shell 80 25
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "no title screen"
tm send-keys -t e2e x 2
wait_for_text "Enter capacitance" || fail "no capacitance entry"
tm send-keys -t e2e "$ones" Enter
wait_for_text "Overflow" || fail "no fault notice"
replay wrapped "text x" "text 2" "text $ones" "key Enter" "wait 2" "dump"
wait_for_screen "$WORK/wrapped.out" || fail "after the notice the pane differs from the replay"
pane | crop >"$WORK/screen"
# Rows 13 and 14 hold no digit at all once the entry is taken off.
sed -n 13,14p "$WORK/screen" | grep -q 1 && fail "digits of the refused entry on rows 13-14: $(sed -n 13,14p "$WORK/screen")"
grep -q 11111 "$WORK/screen" && fail "digits of the refused entry are still on the screen"
ok "a wrapped entry refused by a fault leaves nothing outside the redrawn box"
tm send-keys -t e2e Escape
finish
