#!/usr/bin/env bash
# The real binary in an 80x25 tmux window: the title screen, the main menu, a
# topic and the exit, each equal to kelvara-replay's dump of the same keys, in
# the same colours (the PC palette's nearest entries of tmux's 256); after the exit the help text stays on the normal screen
# with the shell's prompt below it, and the terminal modes are as before.
source "$(dirname "$0")/lib.sh" "$@"

# expect_stage NAME SKIPROW KEYS...: the screen after these keys, text and colours.
expect_stage() {
  local name=$1 skip=$2
  shift 2
  replay "$name" "$@" "dump attrs"
  wait_for_screen "$WORK/$name.out" "$skip" || fail "$name: the pane differs from the replay"
  local cells
  cells=$(distinct_cells "$WORK/$name.out")
  # A running banner moves; its row is left out of the colour check too.
  [ "$skip" != 0 ] && cells=$(tr ' ' '\n' <<<"$cells" | grep -v "^$skip:" | tr '\n' ' ')
  # shellcheck disable=SC2086
  check_colours "$WORK/$name.out" 256 $cells || fail "$name: colours differ"
  ok "$name: text and colours of every attribute used ($(wc -w <<<"$cells") cells)"
}

start_shell 80 25
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "no title screen"
expect_stage title 0
[ "$(tm display -p -t e2e '#{cursor_flag}')" = 0 ] || fail "cursor shown on the title screen"
ok "cursor hidden outside line entry"

tm send-keys -t e2e x
expect_stage menu 0 "text x"

# Capacitive reactance: two entries, the third left empty, then the banner on row 17.
tm send-keys -t e2e 2 0.000001 Enter
replay entry "text x" "text 2" "text 0.000001" "key Enter" "dump" "cursor"
wait_for_screen "$WORK/entry.out" || fail "entry: the pane differs from the replay"
want_cursor=$(tail -1 "$WORK/entry.out")
got_cursor=$(tm display -p -t e2e 'cursor #{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1} #{cursor_flag}')
[ "$got_cursor" = "$want_cursor 1" ] || fail "entry cursor: want '$want_cursor 1', pane '$got_cursor'"
ok "entry line: screen, cursor place and visible cursor"

tm send-keys -t e2e 1000 Enter Enter
expect_stage topic 17 "text x" "text 2" "text 0.000001" "key Enter" "text 1000" "key Enter" \
  "key Enter"
wait_for_text "Results" || fail "no banner on the topic screen"

# Back to the menu, then the exit item and the help file a page at a time.
tm send-keys -t e2e x 9
expect_stage help 0 "text x" "text 2" "text 0.000001" "key Enter" "text 1000" "key Enter" \
  "key Enter" "text x" "text 9"
pages=0
for n in 1 2 3 4 5 6 7 8; do
  args=("text x" "text 9")
  for ((i = 0; i < n; i++)); do args+=("key Space"); done
  replay final "${args[@]}" "dump"
  if ! tail -1 "$WORK/final.out" | grep -q -- "-- More --"; then
    pages=$n
    break
  fi
done
((pages > 0)) || fail "the help file never ends in the replay"
for ((i = 0; i < pages; i++)); do tm send-keys -t e2e Space; done
wait_for_text "kelvara exit 0" || fail "kelvara did not end with status 0 after the help file"
wait_for_text 'e2e$' || fail "no prompt after the exit"

# The help text's last lines, then the status line and the prompt below it.
sed -E 's/ +$//' "$WORK/final.out" | awk 'NF { last = NR } { l[NR] = $0 } END { for (i = 1; i <= last; i++) print l[i] }' \
  >"$WORK/final.text"
pane | sed -E 's/ +$//' >"$WORK/after"
status_line=$(grep -n "^kelvara exit 0$" "$WORK/after" | tail -1 | cut -d: -f1)
[ "$(sed -n "$((status_line + 1))p" "$WORK/after")" = 'e2e$' ] || fail "the prompt does not follow"
shown=$((status_line - 1))
tail -n "$shown" "$WORK/final.text" >"$WORK/want_tail"
head -n "$shown" "$WORK/after" | tail -n "$(wc -l <"$WORK/want_tail")" >"$WORK/got_tail"
diff "$WORK/want_tail" "$WORK/got_tail" || fail "the help text is not left on the screen"
ok "after the exit the help text stays, the prompt below it"

stty_unchanged || fail "terminal modes changed by the run"
ok "stty the same after the exit"
finish
