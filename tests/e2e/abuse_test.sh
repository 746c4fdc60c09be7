#!/usr/bin/env bash
# Abuse of the real binary: signals while a line is typed and while a banner
# runs, the pane closed under it, a resize during a banner, and help files
# made of every byte value and of 10,000 lines, SIGTERM at the pager's
# prompt. The terminal comes back intact every time and no process is left
# behind.
source "$(dirname "$0")/lib.sh" "$@"

TOPIC_KEYS=("text x" "text 2" "text 0.000001" "key Enter" "text 1000" "key Enter" "key Enter")

# gone PID: waits until the process has ended.
gone() {
  local end=$((SECONDS + TIMEOUT))
  while kill -0 "$1" 2>/dev/null && ((SECONDS < end)); do sleep 0.05; done
  ! kill -0 "$1" 2>/dev/null
}

for sig in TERM HUP INT; do
  for place in entry banner; do
    start_shell 80 25
    run_kelvara
    wait_for_text "KVR (Kelvara) v1.01" || fail "$sig/$place: no title screen"
    if [ "$place" = entry ]; then
      tm send-keys -t e2e x 2 0.0000
      wait_for_text "> 0.0000" || fail "$sig/$place: no entry line"
    else
      tm send-keys -t e2e x 2 0.000001 Enter 1000 Enter Enter
      wait_for_text "Results" || fail "$sig/$place: no banner"
    fi
    pid=$(kelvara_pid) || fail "$sig/$place: no kelvara process"
    kill -s "$sig" "$pid"
    want=$((128 + $(kill -l "$sig")))
    wait_for_text "kelvara exit $want" || fail "$sig/$place: no exit with status $want"
    gone "$pid" || fail "$sig/$place: the process is still there"
    stty_unchanged || fail "$sig/$place: terminal modes changed"
    ok "SIG$sig while the $place runs: status $want, modes restored, no process left"
  done
done

# The pane closed under a running banner: the program ends by itself.
start_shell 80 25
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "close: no title screen"
tm send-keys -t e2e x 2 0.000001 Enter 1000 Enter Enter
wait_for_text "Results" || fail "close: no banner"
pid=$(kelvara_pid) || fail "close: no kelvara process"
tm kill-pane -t e2e
gone "$pid" || { kill -KILL "$pid"; fail "close: kelvara still running after its pane was closed"; }
ok "the pane closed under a banner: the program ends"

# A resize during a banner: the screen is drawn again centred, the banner goes on,
# and the next key is still taken.
start_shell 80 25
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "resize: no title screen"
tm send-keys -t e2e x 2 0.000001 Enter 1000 Enter Enter
wait_for_text "Results" || fail "resize: no banner"
tm resize-window -t e2e -x 100 -y 30
replay resized "${TOPIC_KEYS[@]}" "dump"
wait_for_screen "$WORK/resized.out" 17 || fail "resize: the screen is not the topic's, centred"
tm send-keys -t e2e x
replay back "${TOPIC_KEYS[@]}" "text x" "dump"
wait_for_screen "$WORK/back.out" || fail "resize: the key after the resize did not end the banner"
pid=$(kelvara_pid) || fail "resize: no kelvara process"
kill -s TERM "$pid"
wait_for_text "kelvara exit 143" || fail "resize: no exit"
# The window size line differs after the resize; the modes below it must not.
stty_unchanged >/dev/null
diff <(tail -n +2 "$WORK/stty.before") <(tail -n +2 "$WORK/stty.after") ||
  fail "resize: terminal modes changed"
ok "a resize during a banner: redrawn centred, banner goes on, terminal restored"

# help_pages NAME PRESSES: the exit item with the help file in $WORK, after that
# many key presses at its pages, against the replay of the same keys.
help_pages() {
  local name=$1 presses=$2 keys=()
  local i
  for ((i = 0; i < presses; i++)); do keys+=("key Space"); done
  replay "$name" "text x" "text 9" "${keys[@]}" "dump"
  wait_for_screen "$WORK/$name.out" || fail "$name: the pane differs from the replay"
}

# A help file of every byte value: control bytes show as their glyphs, and no
# escape sequence reaches the terminal (the pane would differ from the replay).
# Byte 26 (Ctrl+Z) ends the text, so it comes last, followed by what must not show.
perl -e 'for (1 .. 12) { print map { chr } 0 .. 25, 27 .. 255; print "\r\n" } print chr(26), "hidden"' \
  >"$WORK/KVR_INFO.DOC"
start_shell 80 25
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "bytes: no title screen"
tm send-keys -t e2e x 9
help_pages bytes0 0
tm send-keys -t e2e Space
help_pages bytes1 1
tm send-keys -t e2e Space
wait_for_text "kelvara exit 0" || fail "bytes: no normal end"
pane | grep -q hidden && fail "bytes: text after Ctrl+Z was shown"
stty_unchanged || fail "bytes: terminal modes changed"
ok "a help file of all 256 byte values shows as glyphs, terminal intact"

# 10,000 lines: shown page by page; Ctrl+C at a page ends the listing.
seq -f 'Line %05g of a very long help file' 1 10000 | sed 's/$/\r/' >"$WORK/KVR_INFO.DOC"
start_shell 80 25
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "long: no title screen"
tm send-keys -t e2e x 9
help_pages long0 0
tm send-keys -t e2e Space Space Space
help_pages long3 3
tm send-keys -t e2e C-c
wait_for_text "kelvara exit 0" || fail "long: Ctrl+C did not end the listing"
stty_unchanged || fail "long: terminal modes changed"
ok "a 10,000-line help file pages like the replay; Ctrl+C ends the listing"

# SIGTERM while the pager waits for a key at "-- More --": the run ends with
# 143 and the terminal is restored.
start_shell 80 25
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "more/TERM: no title screen"
tm send-keys -t e2e x 9
help_pages long0 0
pid=$(kelvara_pid) || fail "more/TERM: no kelvara process"
kill -s TERM "$pid"
wait_for_text "kelvara exit 143" || fail "more/TERM: no exit with status 143: $(pane | grep exit)"
gone "$pid" || fail "more/TERM: the process is still there"
stty_unchanged || fail "more/TERM: terminal modes changed"
pane | grep -qF -- "-- More --" && fail "more/TERM: the pager is still shown"
ok "SIGTERM at the pager's prompt: status 143, terminal restored"
finish
