#!/usr/bin/env bash
# The PC's own colours wherever the terminal can show them, read back from
# tmux (capture-pane -e) cell by cell against kelvara-replay's attribute
# bytes: the PC palette in 24-bit colour where the terminal says it has it
# (COLORTERM=truecolor, in a tmux that passes 24-bit colour on), its nearest
# fixed entries of the 256 under tmux's own TERM, the terminal's 16 colours
# when KELVARA_COLOURS=terminal asks for its theme, its 8 with bold for bright
# under TERM=screen. An unknown KELVARA_COLOURS is reported once and ignored.
source "$(dirname "$0")/lib.sh" "$@"
need_terminfo screen
[ "$PANE_TERM" = tmux-256color ] || skip "tmux's panes are not tmux-256color but $PANE_TERM"

replay title "dump attrs"
replay menu "text x" "dump attrs"

# check_mode LABEL MODE ENV...: the title and the main menu in MODE's colours.
check_mode() {
  local label=$1 mode=$2
  shift 2
  start_shell 80 25
  tm set -g default-terminal tmux-256color
  tm set -as terminal-overrides ',*:RGB'
  tm set -as terminal-features ',*:RGB'
  run_kelvara "$@"
  wait_for_text "KVR (Kelvara) v1.01" || fail "$label: no title screen"
  wait_for_screen "$WORK/title.out" || fail "$label: the title differs"
  # shellcheck disable=SC2046
  check_colours "$WORK/title.out" "$mode" $(distinct_cells "$WORK/title.out") ||
    fail "$label: title colours"
  tm send-keys -t e2e x
  wait_for_screen "$WORK/menu.out" || fail "$label: no main menu"
  # shellcheck disable=SC2046
  check_colours "$WORK/menu.out" "$mode" $(distinct_cells "$WORK/menu.out") ||
    fail "$label: menu colours"
  ok "$label: title and menu in $mode colours"
}

check_mode "COLORTERM=truecolor" rgb COLORTERM=truecolor
check_mode "COLORTERM=24bit, KELVARA_COLOURS=pc" rgb COLORTERM=24bit KELVARA_COLOURS=pc
check_mode "tmux-256color" 256 -u COLORTERM
check_mode "KELVARA_COLOURS=terminal" 16 COLORTERM=truecolor KELVARA_COLOURS=terminal
check_mode "TERM=screen" 8 TERM=screen COLORTERM=truecolor KELVARA_COLOURS=terminal
check_mode "TERM=screen, the PC's colours asked" 8 TERM=screen KELVARA_COLOURS=pc

check_mode "KELVARA_COLOURS=purple" 256 -u COLORTERM KELVARA_COLOURS=purple
tm send-keys -t e2e x 9
for _ in $(seq 20); do tm send-keys -t e2e Space; done
wait_for_text "kelvara exit 0" || fail "no exit after the help file"
n=$(tm capture-pane -p -S - -t e2e | grep -c "KELVARA_COLOURS=purple is not known")
[ "$n" = 1 ] || fail "the unknown value is reported $n times, not once"
ok "an unknown KELVARA_COLOURS is reported once, kept by the terminal after the run"
finish
