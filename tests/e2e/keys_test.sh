#!/usr/bin/env bash
# The terminal's keys reach the program as the PC keys of the same names: the
# editing keys of an entry line, typed in tmux, leave the same line and cursor
# as kelvara-replay given those keys by name. Under tmux's default TERM and
# under TERM=screen, whose entry lacks Ctrl+Left/Right/End (defined at run
# time); with its 8 colours (and the PC's nearest of 256 under tmux's), bright foregrounds show in bold.
source "$(dirname "$0")/lib.sh" "$@"
need_terminfo screen

# Each case: the tmux keys, then "|", then the same keys for the replay script.
cases=(
  "12345 Home DC End Left Left BSpace C-Left 9 IC 77 C-Right ab Left Left C-End|text 12345;key Home Delete End Left Left Backspace CtrlLeft;text 9;key Insert;text 77;key CtrlRight;text ab;key Left Left CtrlEnd"
  "one Space two Space three C-b C-b C-e C-k X C-r Y C-n C-f Z|text one two three;key Ctrl+B Ctrl+B Ctrl+E Ctrl+K;text X;key Ctrl+R;text Y;key Ctrl+N Ctrl+F;text Z"
  "1 Tab 2 Right Right PPage NPage Up Down F1 F12 3 C-u 4|text 1;key Tab;text 2;key Right Right PageUp PageDown Up Down F1 F12;text 3;key Ctrl+U;text 4"
)

check_terminal() {
  local term=$1 mode=$2
  start_shell 80 25
  if [ -n "$term" ]; then run_kelvara "TERM=$term"; else run_kelvara; fi
  wait_for_text "KVR (Kelvara) v1.01" || fail "$term: no title screen"
  tm send-keys -t e2e x
  replay menu "text x" "dump attrs"
  wait_for_screen "$WORK/menu.out" || fail "${term:-default}: no main menu"
  # The frame (bright white on blue), the menu items and a yellow logo cell.
  check_colours "$WORK/menu.out" "$mode" 1:1 3:2 3:5 5:6 8:7 5:46 || fail "${term:-default}: colours"
  ok "${term:-default TERM}: main menu colours with $mode colours"
  local visit=0
  for c in "${cases[@]}"; do
    local tmux_keys=${c%%|*} script=${c#*|}
    visit=$((visit + 1))
    # Each case on the first entry line of topic 2, reached from the menu.
    tm send-keys -t e2e 2
    replay "entry$visit" "text x" "text 2" "dump"
    wait_for_screen "$WORK/entry$visit.out" || fail "no entry line"
    # shellcheck disable=SC2086
    tm send-keys -t e2e $tmux_keys
    IFS=';' read -r -a lines <<<"$script"
    replay "keys$visit" "text x" "text 2" "${lines[@]}" "dump" "cursor"
    wait_for_screen "$WORK/keys$visit.out" || fail "${term:-default}: keys '$tmux_keys'"
    local want got
    want=$(tail -1 "$WORK/keys$visit.out")
    got=$(tm display -p -t e2e 'cursor #{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1}')
    [ "$want" = "$got" ] || fail "${term:-default}: keys '$tmux_keys': $want, pane $got"
    ok "${term:-default TERM}: $tmux_keys"
    # A lone Esc erases the line once the Esc delay has passed.
    tm send-keys -t e2e Escape
    replay "esc$visit" "text x" "text 2" "${lines[@]}" "key Esc" "dump"
    wait_for_screen "$WORK/esc$visit.out" || fail "${term:-default}: a lone Esc"
    # Through the topic (1 farad, 1 hertz) and its banner back to the menu.
    tm send-keys -t e2e 1 Enter 1 Enter Enter
    wait_for_text "Results" || fail "${term:-default}: the topic did not finish"
    tm send-keys -t e2e x
    wait_for_screen "$WORK/menu.out" || fail "${term:-default}: no menu after the topic"
  done
  ok "${term:-default TERM}: a lone Esc after each case"
}

check_terminal "" 256
check_terminal screen 8
finish
