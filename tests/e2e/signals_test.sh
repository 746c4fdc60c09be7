#!/usr/bin/env bash
# The terminal comes back intact however the run ends: a signal from outside
# (exit status 128 + signal, modes as before, the normal screen back) and the
# terminal going away (the program ends and does not spin); a typed Ctrl+C is
# a key. Standard input or output not a terminal: one line and status 2.
source "$(dirname "$0")/lib.sh" "$@"

# Not a terminal: status 2 and one line on stderr, for input and for output.
for redirect in "</dev/null" ">$WORK/out"; do
  eval "'$KELVARA' $redirect" 2>"$WORK/err" >/dev/null
  status=$?
  [ "$status" = 2 ] || fail "not a terminal ($redirect): status $status"
  [ "$(wc -l <"$WORK/err")" = 1 ] || fail "not a terminal ($redirect): $(cat "$WORK/err")"
done
ok "not a terminal: status 2 and one line: $(cat "$WORK/err")"

# A signal sent from outside, at the title screen and inside an entry line;
# those whose default action ends a program quietly too (PIPE, USR1, ALRM...).
for case in "TERM 143" "HUP 129" "INT 130" "QUIT 131" "TERM-entry 143" \
  "PIPE 141" "USR1 138" "USR2 140" "ALRM 142"; do
  sig=${case% *}
  want=${case#* }
  start_shell 80 25
  run_kelvara
  wait_for_text "KVR (Kelvara) v1.01" || fail "$sig: no title screen"
  if [ "$sig" = TERM-entry ]; then
    sig=TERM
    tm send-keys -t e2e x 2 12
    wait_for_text "> 12" || fail "no entry line"
  fi
  pid=$(kelvara_pid) || fail "$sig: no kelvara process"
  kill -s "$sig" "$pid"
  wait_for_text "kelvara exit $want" || fail "$sig: no exit with status $want: $(pane | grep exit)"
  stty_unchanged || fail "$sig: terminal modes changed"
  pane | grep -qF "KVR (Kelvara)" && fail "$sig: the program's screen is still shown"
  ok "SIG$sig ($case): status $want, terminal modes as before, normal screen back"
done

# Ctrl+C arrives as a key (raw mode), not as SIGINT: in a topic's entry line
# the armed trap takes it and the entry goes on.
start_shell 80 25
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "no title screen"
tm send-keys -t e2e x 2 12 C-c 3
wait_for_text "> 123" || fail "Ctrl+C in a topic's entry line did not leave the entry going"
ok "Ctrl+C reaches the console as a key, not as SIGINT"

# The terminal going away with SIGHUP ignored: the end of input ends the program.
start_shell 80 25
tm send-keys -t e2e "trap '' HUP" Enter
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "no title screen"
pid=$(kelvara_pid) || fail "no kelvara process"
tm kill-server
end=$((SECONDS + TIMEOUT))
while kill -0 "$pid" 2>/dev/null && ((SECONDS < end)); do sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
  cpu=$(ps -o time= -p "$pid")
  kill -KILL "$pid"
  fail "kelvara still running after its terminal went away (cpu $cpu)"
fi
ok "the terminal going away ends the program (no signal needed)"
finish
