#!/usr/bin/env bash
# The 80x25 screen in terminals of other sizes: centred in a larger one, and in
# a smaller one a notice saying what size is needed until a resize, wrapped to
# the terminal's width; keys typed meanwhile are dropped, but q and Ctrl+C end
# the program. Resizing a running screen redraws it in the new place.
source "$(dirname "$0")/lib.sh" "$@"

replay title "dump"
replay menu "text x" "dump"

# Only the centred 80x25 area may hold anything.
outside_is_blank() {
  pane | perl -CS -ne '
    BEGIN { ($w, $h) = splice(@ARGV, 0, 2); $top = int(($h - 25) / 2); $left = int(($w - 80) / 2) }
    chomp; $r = $. - 1;
    if ($r >= $top && $r < $top + 25) { substr($_, $left, 80) = "" if length($_) > $left }
    $bad = 1 if /\S/;
    END { exit($bad ? 1 : 0) }' "$1" "$2"
}

start_shell 100 30
run_kelvara
wait_for_screen "$WORK/title.out" || fail "100x30: the title is not centred"
outside_is_blank 100 30 || fail "100x30: something outside the centred screen"
ok "100x30: the title screen centred, nothing around it"

tm resize-window -t e2e -x 120 -y 40
wait_for_screen "$WORK/title.out" || fail "120x40: not redrawn centred after the resize"
outside_is_blank 120 40 || fail "120x40: old cells left around the screen"
ok "resized to 120x40 while running: redrawn centred"

# LINES and COLUMNS far beyond any screen: the screen as usual, and no memory
# sized to them.
for size in 30000 99999; do
  start_shell 80 25
  run_kelvara "LINES=$size COLUMNS=$size"
  wait_for_screen "$WORK/title.out" || fail "LINES=COLUMNS=$size: no title screen: $(pane | head -3)"
  pid=$(kelvara_pid) || fail "LINES=COLUMNS=$size: no kelvara process"
  rss=$(ps -o rss= -p "$pid" | tr -d ' ')
  ((rss < 65536)) || fail "LINES=COLUMNS=$size: $rss KB held"
  kill -s TERM "$pid"
  wait_for_text "kelvara exit 143" || fail "LINES=COLUMNS=$size: no exit"
  ok "LINES=COLUMNS=$size: the screen shown, $rss KB held"
done

NOTICE="Kelvara needs a terminal of at least 80x25; this one is %s. Enlarge it, or press q or Ctrl+C to quit."
# notice_fits WIDTH SIZE: the pane shows the whole notice, in lines no wider than WIDTH.
notice_fits() {
  local want got
  want=$(printf "$NOTICE" "$2")
  got=$(pane | sed 's/ *$//' | grep -v '^$' | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$want" ] || { echo "shows: $got"; return 1; }
  ! pane | sed 's/ *$//' | grep -qE ".{$(($1 + 1))}"
}

start_shell 70 20
run_kelvara
wait_for_text "70x20" || fail "70x20: no size notice"
notice_fits 70 70x20 || fail "70x20: the notice"
ok "70x20: the notice: $(pane | grep -v '^ *$' | head -1)..."
# Keys typed while the screen cannot be shown are dropped: the title stays
# (x would dismiss it, 9 then open the exit's help).
tm send-keys -t e2e x 9
tm resize-window -t e2e -x 75 -y 30
wait_for_text "75x30" || fail "75x30: the size notice is not updated"
tm resize-window -t e2e -x 80 -y 25
wait_for_screen "$WORK/title.out" || fail "80x25: not the title screen after the resize"
tm send-keys -t e2e x
wait_for_screen "$WORK/menu.out" || fail "80x25: no main menu after a key"
ok "resized to 80x25: the screen, the keys typed blind were dropped"

# The notice wraps to a narrow terminal, and Ctrl+C there ends the program.
tm resize-window -t e2e -x 16 -y 25
wait_for_text "16x25." || fail "16x25: no size notice"
notice_fits 16 16x25 || fail "16x25: the notice does not fit"
tm send-keys -t e2e C-c
wait_for_text "kelvara exit 0" || fail "16x25: Ctrl+C did not end the program: $(pane)"
# The window size line differs after the resize; the modes below it must not.
stty_unchanged >/dev/null
diff <(tail -n +2 "$WORK/stty.before") <(tail -n +2 "$WORK/stty.after") ||
  fail "16x25: terminal modes changed"
ok "16x25: the notice wrapped; Ctrl+C ends the program, terminal modes as before"

# q ends it too, in the size many terminals open with.
start_shell 80 24
run_kelvara
wait_for_text "80x24" || fail "80x24: no size notice"
tm send-keys -t e2e q
wait_for_text "kelvara exit 0" || fail "80x24: q did not end the program"
stty_unchanged || fail "80x24: terminal modes changed"
ok "80x24: q ends the program at the notice"

start_shell 80 25
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "no title screen"
tm send-keys -t e2e x
wait_for_screen "$WORK/menu.out" || fail "no main menu"
tm resize-window -t e2e -x 79 -y 25
wait_for_text "79x25" || fail "79x25: no size message"
tm resize-window -t e2e -x 80 -y 25
wait_for_screen "$WORK/menu.out" || fail "back to 80x25: the menu is not redrawn"
ok "too narrow by one column and back: message, then the screen again"
finish
