#!/usr/bin/env bash
# kelvara.exe on the Windows console, under wine in tmux, where wine gives the
# program a real console: the console device's own tests inside it; then the
# program as a user meets it, its screen read back from the console (its text
# and every cell's colours, against kelvara-replay's dumps of the same keys):
# the title screen and a topic's result; the Ctrl+C trap, heard as the bell that
# wine makes of each tone; a Shift pressed alone ending the fault notice's
# pause early without reaching the entry; the size notice in a small window,
# left with q or Ctrl+C; the help file from beside the .exe; and every exit
# leaving the console (modes, title, cursor, buffer, window, colours, the
# terminal's modes) as it was.
#
# Usage: console_test.sh WINE WINEPREFIX KELVARA.EXE KELVARA-REPLAY CONSOLE_PROBE.EXE
#        CONSOLE_DEVICE_TEST.EXE     (skipped, status 77, without wine or tmux)
set -u
WINE=$1
PREFIX=$2
shift 2
if [ ! -x "$WINE" ]; then
  echo "SKIPPED: wine is not installed (apt-get install wine64)"
  exit 77
fi
PROBE=$(realpath "$3")
DEVICE_TEST=$(realpath "$4")
source "$(dirname "$0")/../lib.sh" "$1" "$2"

# The prefix is made (once) by the runner of the test programs.
"$ROOT/cmake/wine-run.sh" "$WINE" "$PREFIX" "$PROBE" >/dev/null 2>&1
WINE_RUN="env WINEPREFIX='$PREFIX' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' '$WINE'"

wait_file() {
  local end=$((SECONDS + TIMEOUT))
  while ((SECONDS < end)); do
    [ -s "$1" ] && return 0
    sleep 0.02
  done
  return 1
}

# run_probe NAME [ENV...]: from the pane's shell, kelvara.exe under the probe,
# which answers in $WORK/NAME; the shell records the terminal's modes before
# and after, and the exit status in $WORK/NAME.status.
run_probe() {
  local name=$1
  shift
  mkdir -p "$WORK/$name"
  local at="$WORK/$name"
  tm send-keys -t e2e "stty -g > '$at.stty.before'; env $* $WINE_RUN '$PROBE' '$at' '$KELVARA'; echo \$? > '$at.status'; stty -g > '$at.stty.after'" Enter
  wait_file "$WORK/$name/before" || fail "$name: the probe did not start"
}

# ask NAME COMMAND: the probe's answer to COMMAND (see console_probe.cpp).
ask() {
  local dir=$WORK/$1 n
  n=$(($(cat "$dir/.n" 2>/dev/null || echo 0) + 1))
  echo "$n" >"$dir/.n"
  printf '%s\n' "$2" >"$dir/cmd.part" && mv "$dir/cmd.part" "$dir/cmd.$n"
  wait_file "$dir/done.$n" || return 1
  cat "$dir/done.$n"
}

# readback NAME: the centred 80x25 screen as the console holds it, as a
# "dump attrs" has it: 25 lines of text, then 25 of attribute bytes.
readback() {
  ask "$1" screen | perl -CS -e '
    my @l = <STDIN>; chomp @l; my $h = @l / 2; my $w = length $l[0];
    my ($top, $left) = (int(($h - 25) / 2), int(($w - 80) / 2));
    print substr($l[$top + $_], $left, 80), "\n" for 0 .. 24;
    print substr($l[$h + $top + $_], 2 * $left, 160), "\n" for 0 .. 24;'
}

# wait_for_readback NAME DUMP [ROW]: polls until the console's screen, text and
# colours, equals the replay's "dump attrs" DUMP, ROW left out (a running banner).
wait_for_readback() {
  local name=$1 dump=$2 skip=${3:-0} end=$((SECONDS + TIMEOUT))
  awk -v s="$skip" 'NR <= 50 && NR != s && NR != s + 25' "$dump" >"$WORK/want"
  while ((SECONDS < end)); do
    readback "$name" | awk -v s="$skip" 'NR != s && NR != s + 25' >"$WORK/got"
    cmp -s "$WORK/want" "$WORK/got" && return 0
    sleep 0.05
  done
  diff "$WORK/want" "$WORK/got" | head -20
  return 1
}

# console_unchanged NAME: after the run the console's state and the terminal's
# modes are those found before it.
console_unchanged() {
  local name=$1
  wait_file "$WORK/$name/after" || fail "$name: the program did not end"
  wait_file "$WORK/$name.stty.after" || fail "$name: the shell did not go on"
  diff "$WORK/$name/before" "$WORK/$name/after" || fail "$name: the console was left changed"
  diff "$WORK/$name.stty.before" "$WORK/$name.stty.after" || fail "$name: the terminal's modes changed"
  grep -qx "shown own buffer" "$WORK/$name/after" || fail "$name: the program's buffer is still shown"
}

bell() { tm display -p -t e2e '#{window_bell_flag}'; }

# --- the device's own tests, inside a console ---
start_shell 100 30
tm send-keys -t e2e "$WINE_RUN '$DEVICE_TEST' --gtest_output=xml:device.xml; echo \$? > device.status" Enter
wait_file "$WORK/device.status" || fail "the device's tests did not end"
if [ "$(cat "$WORK/device.status")" != 0 ]; then
  grep -A3 "<failure" "$WORK/device.xml" | head -40
  fail "the device's tests inside the console"
fi
ok "the device's tests inside the console: $(grep -c '<testcase' "$WORK/device.xml") passed"

# --- a run: the title, a topic's result, the trap, the Shift, the exit ---
start_shell 100 30
run_probe main
replay title "dump attrs"
wait_for_readback main "$WORK/title.out" || fail "the title screen read back differs from the replay"
ok "the title screen, read back from the console: text and colours as in the replay"

tm send-keys -t e2e x
replay menu "text x" "dump attrs"
wait_for_readback main "$WORK/menu.out" || fail "the main menu read back differs"
# At the menu the trap is off: Ctrl+C is a key the menu ignores, with no sound.
# Under wine the terminal's Ctrl+C comes as a control event, by a way of its
# own: each is waited for (the probe sees it) before the next key is typed.
tm send-keys -t e2e C-c
[ "$(ask main "ctrl-c 1")" = 1 ] || fail "the Ctrl+C at the menu did not reach the console"
tm send-keys -t e2e 2
wait_for_text "Enter capacitance" || fail "no capacitance entry"
[ "$(bell)" = 0 ] || fail "Ctrl+C at the main menu made a sound"
# In the topic the trap is armed: Ctrl+C in the entry sounds after Enter.
tm send-keys -t e2e C-c
[ "$(ask main "ctrl-c 2")" = 2 ] || fail "the Ctrl+C in the entry did not reach the console"
tm send-keys -t e2e Enter
wait_for_text "Enter frequency" || fail "Enter after Ctrl+C did not go on to the next entry"
end=$((SECONDS + TIMEOUT))
while [ "$(bell)" = 0 ] && ((SECONDS < end)); do sleep 0.05; done
[ "$(bell)" = 1 ] || fail "the trapped Ctrl+C made no sound within $TIMEOUT s"
ok "Ctrl+C: ignored at the main menu, its warning sounded in a topic"

# The fault notice pauses 2 seconds; a Shift pressed alone ends it at once and
# gives the entry nothing.
ask main "vanish Overflow" >"$WORK/plain.ms" &
asking=$!
tm send-keys -t e2e 1E400 Enter
wait $asking
ask main "shift Overflow" >"$WORK/shift.ms" &
asking=$!
tm send-keys -t e2e 1E400 Enter
wait $asking
plain=$(cat "$WORK/plain.ms")
shifted=$(cat "$WORK/shift.ms")
((plain >= 1500)) || fail "the fault notice stood only $plain ms without a key"
((shifted >= 0 && shifted * 2 < plain)) ||
  fail "with Shift pressed alone the notice stood $shifted ms, without a key $plain ms"
replay topic "text x" "key Ctrl+C" "text 2" "key Ctrl+C" "key Enter" "text 1E400" "key Enter" \
  "wait 2" "text 1E400" "key Enter" "wait 2" "dump attrs"
wait_for_readback main "$WORK/topic.out" || fail "after the notices the screen differs from the replay"
ok "a lone Shift ends the fault notice: $shifted ms against $plain ms, nothing typed"

# A result, then the exit through the help file.
tm send-keys -t e2e 0.000001 Enter 1000 Enter Enter
replay result "text x" "key Ctrl+C" "text 2" "key Ctrl+C" "key Enter" "text 1E400" "key Enter" \
  "wait 2" "text 1E400" "key Enter" "wait 2" "text 0.000001" "key Enter" "text 1000" \
  "key Enter Enter" "dump attrs"
wait_for_readback main "$WORK/result.out" 17 || fail "the topic's result read back differs"
grep -q "Reactance   ->  159.1549" "$WORK/got" || fail "no reactance of 159.1549 ohms"
ok "the topic's result read back: Reactance 159.1549, as in the replay"
# The help file's pages, each ended by a key: as many Spaces as the replay
# needs to reach the end, typed ahead with the 9.
pages=0
while :; do
  args=("text x" "text 9")
  for ((i = 0; i < pages; i++)); do args+=("key Space"); done
  replay pages "${args[@]}" "dump"
  tail -1 "$WORK/pages.out" | grep -q -- "-- More --" || break
  pages=$((pages + 1))
  ((pages < 20)) || fail "the replay of the help text does not end"
done
spaces=()
for ((i = 0; i < pages; i++)); do spaces+=(Space); done
tm send-keys -t e2e x 9 "${spaces[@]}"
wait_file "$WORK/main.status" || fail "the help text did not end the program"
[ "$(cat "$WORK/main.status")" = 0 ] || fail "exit status $(cat "$WORK/main.status") after item 9"
console_unchanged main
wait_for_text "Thank you for using Kelvara." || fail "the help text's last page did not stay"
ok "item 9: the help paged to its end, status 0, the console and the terminal as they were"

# --- the break: Ctrl+C with Num Lock on is not the trap's key, as on the PC ---
start_shell 100 30
run_probe break
tm send-keys -t e2e x 2
wait_for_text "Enter capacitance" || fail "no capacitance entry"
ask break ctrl-c-numlock >/dev/null || fail "the probe did not press Ctrl+C"
wait_for_text "Hit any key to return to system" || fail "no break report"
# Keys within a moment of the report are emptied out: Space until one ends it.
end=$((SECONDS + TIMEOUT))
until [ -s "$WORK/break.status" ] || ((SECONDS >= end)); do
  tm send-keys -t e2e Space
  sleep 0.2
done
wait_file "$WORK/break.status" || fail "a key did not end the run after the break"
[ "$(cat "$WORK/break.status")" = 1 ] || fail "status $(cat "$WORK/break.status") after the break"
console_unchanged break
wait_for_text "*Break*" || fail "the break report did not stay"
ok "the break report: *Break*, a key, status 1, and the console as it was"

# --- a window smaller than 80x25 ---
for quit in q C-c; do
  start_shell 70 20
  run_probe "small_$quit"
  end=$((SECONDS + TIMEOUT))
  until ask "small_$quit" screen | grep -q "Kelvara needs a console window of at least 80x25; this one is 70x20\."; do
    ((SECONDS < end)) || fail "no size notice in a 70x20 window"
    sleep 0.05
  done
  ask "small_$quit" screen | grep -q "^Enlarge it, or press q or Ctrl+C to quit\." ||
    fail "the notice is not wrapped to the window"
  tm send-keys -t e2e x Enter "$quit"
  wait_file "$WORK/small_$quit.status" || fail "$quit did not leave the size notice"
  [ "$(cat "$WORK/small_$quit.status")" = 0 ] || fail "status $(cat "$WORK/small_$quit.status") after $quit"
  console_unchanged "small_$quit"
  ok "70x20: the size notice, other keys dropped, $quit ends the run with the console as it was"
done

# --- settings it does not know: named once the console is given back, escaped
# (a value that would set the title and clear the screen does neither) ---
start_shell 70 20
console_value="KELVARA_CONSOLE=\$'\\e]0;PWNED\\a\\e[2J'"
sound_value="KELVARA_SOUND=\$'loud\\r\\e[2J'"
run_probe settings "$console_value" "$sound_value" "2>'$WORK/settings.err'"
end=$((SECONDS + TIMEOUT))
until ask settings screen | grep -q "Kelvara needs a console window of at least 80x25"; do
  ((SECONDS < end)) || fail "settings: no size notice in a 70x20 window"
  sleep 0.05
done
[ -s "$WORK/settings.err" ] &&
  fail "settings: named while the program has the console: $(cat -v "$WORK/settings.err")"
tm send-keys -t e2e q
wait_file "$WORK/settings.status" || fail "settings: q did not leave the size notice"
[ "$(cat "$WORK/settings.status")" = 0 ] || fail "settings: status $(cat "$WORK/settings.status")"
cat >"$WORK/settings.want" <<'WANT'
kelvara: KELVARA_CONSOLE=\x1B]0;PWNED\x07\x1B[2J is not known ("classic" or "vt"); the console's own kind is taken
kelvara: KELVARA_SOUND=loud\x0D\x1B[2J is not known ("on" or "off"); on
WANT
tr -d '\r' <"$WORK/settings.err" | diff "$WORK/settings.want" - || fail "settings: not named as wanted, escaped"
console_unchanged settings
ok "unknown settings: named escaped on stderr after the console is given back, the console as it was"

# --- the help file beside the .exe, when the current folder has none ---
mkdir -p "$WORK/app" "$WORK/elsewhere"
cp "$KELVARA" "$WORK/app/"
printf 'Help from beside the program\r\n' >"$WORK/app/KVR_INFO.DOC"
KELVARA=$WORK/app/$(basename "$KELVARA")
start_shell 100 30
tm send-keys -t e2e "cd elsewhere" Enter
run_probe beside
tm send-keys -t e2e x 9
wait_file "$WORK/beside.status" || fail "the exit did not end the program"
wait_for_text "Help from beside the program" || fail "the help file beside the .exe was not shown"
ok "the help file from beside the .exe when the current folder has none"

finish
