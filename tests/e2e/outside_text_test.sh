#!/usr/bin/env bash
# Text from outside the program is never written raw: an argument, TERM, the
# value of KELVARA_COLOURS and a script's file name are shown with their
# control bytes escaped (\xNN), so an escape sequence in them cannot retitle
# the window or clear the screen. And the KELVARA_COLOURS warning is said
# after the terminal is given back, below the last screen, where it is read.
source "$(dirname "$0")/lib.sh" "$@"

hostile=$'\e]0;X\a\e[2J'
escaped='\x1B]0;X\x07\x1B[2J'
# no_control FILE: FILE holds no control byte but the line ends.
no_control() { perl -ne 'exit 1 if /[\x00-\x09\x0b-\x1f\x7f]/' "$1"; }

"$KELVARA" "$hostile" </dev/null >/dev/null 2>"$WORK/arg.err"
status=$?
[ "$status" = 2 ] || fail "argument: status $status"
grep -qF "kelvara: unknown argument '$escaped'" "$WORK/arg.err" ||
  fail "argument: $(head -c 200 "$WORK/arg.err" | od -c | head -3)"
no_control "$WORK/arg.err" || fail "argument: a control byte written"
ok "an argument with escape sequences is shown escaped"

(cd "$WORK" && "$REPLAY" "x${hostile}.script") >/dev/null 2>"$WORK/name.err"
grep -qF "kelvara-replay: cannot open x${escaped}.script" "$WORK/name.err" ||
  fail "script name: $(head -c 200 "$WORK/name.err" | od -c | head -3)"
no_control "$WORK/name.err" || fail "script name: a control byte written"
ok "a script's file name with escape sequences is shown escaped"

start_shell 80 25
tm send-keys -t e2e "TERM=\$'\\e]0;X\\a\\e[2J' '$KELVARA' 2>term.err; echo \"kelvara exit \$?\"" Enter
wait_for_text "kelvara exit 2" || fail "TERM: no exit with status 2: $(pane | grep exit)"
grep -qF "the terminal type \"$escaped\" (TERM) is not known" "$WORK/term.err" ||
  fail "TERM: $(head -c 300 "$WORK/term.err" | od -c | head -4)"
no_control "$WORK/term.err" || fail "TERM: a control byte written"
ok "a TERM with escape sequences is shown escaped"

# quit_from_title: item 9 from the title, the help file paged through.
quit_from_title() {
  wait_for_text "KVR (Kelvara) v1.01" || fail "$1: no title screen"
  tm send-keys -t e2e x 9
  for _ in $(seq 20); do tm send-keys -t e2e Space; done
  wait_for_text "kelvara exit 0" || fail "$1: no exit after the help file"
}

start_shell 80 25
tm send-keys -t e2e "KELVARA_COLOURS=\$'\\e]0;X\\a\\e[2J' '$KELVARA' 2>colours.err; echo \"kelvara exit \$?\"" Enter
quit_from_title "KELVARA_COLOURS"
grep -qF "kelvara: KELVARA_COLOURS=$escaped is not known" "$WORK/colours.err" ||
  fail "KELVARA_COLOURS: $(head -c 300 "$WORK/colours.err" | od -c | head -4)"
no_control "$WORK/colours.err" || fail "KELVARA_COLOURS: a control byte written"
ok "a KELVARA_COLOURS value with escape sequences is shown escaped"

# The warning on the terminal: after the last screen's text, just above what
# the shell writes next, on the screen (not in the scrolled-off history).
start_shell 80 25
run_kelvara KELVARA_COLOURS=purple
quit_from_title "warning"
pane | grep -v '^ *$' >"$WORK/shown"
n=$(grep -c "KELVARA_COLOURS=purple is not known" "$WORK/shown")
[ "$n" = 1 ] || fail "warning: shown $n times on the screen: $(cat "$WORK/shown")"
# The two lines before the exit: the warning, wrapped at the pane's width.
before_exit=$(awk '/^kelvara exit 0/ { print two one; exit } { two = one; one = $0 }' "$WORK/shown")
grep -q "KELVARA_COLOURS=purple is not known.*the PC's colours are shown *$" <<<"$before_exit" ||
  fail "warning: not below the last screen; the line before the exit is '$before_exit'"
ok "the KELVARA_COLOURS warning is said below the last screen"
finish
