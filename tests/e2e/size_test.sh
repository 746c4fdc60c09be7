#!/usr/bin/env bash
# The 80x25 screen in terminals of other sizes: centred in a larger one, and in
# a smaller one a single line saying what size is needed until a resize, with
# no key lost meanwhile. Resizing a running screen redraws it in the new place.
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

start_shell 70 20
run_kelvara
wait_for_text "80x25" || fail "70x20: no size message"
[ "$(pane | grep -cv '^ *$')" = 1 ] || fail "70x20: more than the one line: $(pane)"
line=$(pane | grep -v '^ *$')
ok "70x20: one line: $line"
# A key typed while the screen cannot be shown is kept: it dismisses the title.
tm send-keys -t e2e x
tm resize-window -t e2e -x 75 -y 30
wait_for_text "75x30" || fail "75x30: the size message is not updated"
tm resize-window -t e2e -x 80 -y 25
wait_for_screen "$WORK/menu.out" || fail "80x25: no main menu after the resize"
ok "resized to 80x25: the screen, and the key typed meanwhile was not lost"

tm resize-window -t e2e -x 79 -y 25
wait_for_text "79x25" || fail "79x25: no size message"
tm resize-window -t e2e -x 80 -y 25
wait_for_screen "$WORK/menu.out" || fail "back to 80x25: the menu is not redrawn"
ok "too narrow by one column and back: message, then the screen again"
finish
