#!/usr/bin/env bash
# Stopping and going on again: after SIGSTOP from outside and SIGCONT (by the
# shell's fg, or by kill with the modes changed meanwhile), and after SIGTSTP
# (the normal screen and the shell's modes while stopped), the program has the
# terminal again: raw modes (a typed key acts at once, Ctrl+C is a key, not
# SIGINT), the screen drawn anew, and the terminal restored at the end.
source "$(dirname "$0")/lib.sh" "$@"

# Whether the pane's terminal is in the program's modes: no line editing, no
# echo, no signal keys.
raw_modes() {
  local modes
  modes=$(stty -F "$(tm display -p -t e2e '#{pane_tty}')" -a | tr ' ;' '\n\n')
  grep -qx -- -icanon <<<"$modes" && grep -qx -- -echo <<<"$modes" && grep -qx -- -isig <<<"$modes"
}
# wait_for MESSAGE COMMAND...: polls until COMMAND succeeds.
wait_for() {
  local what=$1 end=$((SECONDS + TIMEOUT))
  shift
  while ((SECONDS < end)); do
    "$@" && return 0
    sleep 0.05
  done
  fail "$what"
}
no_text() { ! pane | grep -qF -- "$1"; }
cooked_modes() {
  local modes
  modes=$(stty -F "$(tm display -p -t e2e '#{pane_tty}')" -a | tr ' ;' '\n\n')
  grep -qx -- icanon <<<"$modes" && grep -qx -- echo <<<"$modes"
}

# The program has the terminal: the screen is drawn, the modes are raw, keys
# act as typed and Ctrl+C in an entry line is taken by its trap. Then SIGTERM
# ends it with 143.
check_taken() {
  local name=$1
  wait_for "$name: the screen was not drawn again" wait_for_text "KVR (Kelvara) v1.01"
  wait_for "$name: the terminal is not in raw modes again" raw_modes
  tm send-keys -t e2e x 2 12 C-c 3
  wait_for_text "> 123" || fail "$name: typed keys did not act, or Ctrl+C was not a key: $(pane | tail -3)"
  kill -s TERM "$pid"
}

# start_plain: kelvara alone on the shell's command line (a job the shell can
# stop and continue); the exit status and the modes are asked for afterwards.
start_plain() {
  tm send-keys -t e2e "rm -f stty.after; stty -a > stty.before; '$KELVARA'" Enter
  wait_for_text "KVR (Kelvara) v1.01" || fail "no title screen"
  pid=$(kelvara_pid) || fail "no kelvara process"
}
end_plain() {
  local name=$1
  wait_for_text 'e2e$' || fail "$name: no shell prompt after the end"
  tm send-keys -t e2e "echo \"kelvara exit \$?\"; stty -a > stty.new && mv stty.new stty.after" Enter
  wait_for_text "kelvara exit 143" || fail "$name: no exit with status 143: $(pane | grep exit)"
  stty_unchanged || fail "$name: terminal modes changed"
}

# SIGSTOP from outside, then fg in a shell with job control: the shell has put
# its own modes back meanwhile.
start_shell 80 25
start_plain
kill -s STOP "$pid"
wait_for_text "Stopped" || fail "STOP: the shell did not see the program stop"
tm send-keys -t e2e fg Enter
wait_for "STOP/fg: the shell's lines are still shown" no_text "Stopped"
check_taken "STOP/fg"
end_plain "STOP/fg"
ok "SIGSTOP, then fg: raw modes again, redrawn, keys and Ctrl+C as keys, terminal restored"

# SIGSTOP and SIGCONT from outside with no job control in the shell, the
# modes changed while the program was stopped.
start_shell 80 25
tm send-keys -t e2e "set +m" Enter
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "STOP/CONT: no title screen"
pid=$(kelvara_pid) || fail "STOP/CONT: no kelvara process"
kill -s STOP "$pid"
stty -F "$(tm display -p -t e2e '#{pane_tty}')" sane
kill -s CONT "$pid"
check_taken "STOP/CONT"
wait_for_text "kelvara exit 143" || fail "STOP/CONT: no exit with status 143: $(pane | grep exit)"
stty_unchanged || fail "STOP/CONT: terminal modes changed"
ok "SIGSTOP, modes changed, SIGCONT: raw modes again, keys and Ctrl+C as keys, terminal restored"

# SIGTSTP in a shell with job control: the shell gets its terminal, normal
# screen, as it was; fg gives it back to the program.
start_shell 80 25
start_plain
kill -s TSTP "$pid"
wait_for_text "Stopped" || fail "TSTP: the shell did not see the program stop"
wait_for "TSTP: the program's screen is still shown while stopped" no_text "KVR (Kelvara)"
tm send-keys -t e2e fg Enter
check_taken "TSTP/fg"
end_plain "TSTP/fg"
ok "SIGTSTP: normal screen while stopped; fg: raw modes again, redrawn, terminal restored"

# SIGTSTP, then SIGCONT from outside, no job control: while stopped the
# terminal is in the modes found, normal screen; then the program's again.
start_shell 80 25
tm send-keys -t e2e "set +m" Enter
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "TSTP/CONT: no title screen"
pid=$(kelvara_pid) || fail "TSTP/CONT: no kelvara process"
kill -s TSTP "$pid"
wait_for "TSTP/CONT: the program did not stop" \
  bash -c "[ \"\$(ps -o stat= -p $pid | cut -c1)\" = T ]"
wait_for "TSTP/CONT: the program's screen is still shown while stopped" no_text "KVR (Kelvara)"
wait_for "TSTP/CONT: the terminal's own modes are not back while stopped" cooked_modes
kill -s CONT "$pid"
check_taken "TSTP/CONT"
wait_for_text "kelvara exit 143" || fail "TSTP/CONT: no exit with status 143: $(pane | grep exit)"
stty_unchanged || fail "TSTP/CONT: terminal modes changed"
ok "SIGTSTP, SIGCONT: the shell's modes and screen while stopped, the program's after"
finish
