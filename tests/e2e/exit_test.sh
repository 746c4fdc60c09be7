#!/usr/bin/env bash
# The exit item's help text as the user meets it in a real terminal: a help
# file written with this system's line ends (LF alone) is listed line under
# line, each from column 1, as one with DOS line ends (CR LF) is; and when the
# program ends, every line the listing showed stays in the terminal with the
# shell's prompt right below it, in a terminal of exactly 25 rows as in a
# taller one, without the banner a topic had left on row 25.
source "$(dirname "$0")/lib.sh" "$@"

# expect_lines FIRST LAST WHAT: rows 1 to LAST-FIRST+1 of the 80x25 screen are
# "WHAT FIRST" to "WHAT LAST", each from column 1, nothing after it.
expect_lines() {
  local first=$1 last=$2 what=$3 end=$((SECONDS + TIMEOUT))
  seq -f "$what %g" "$first" "$last" >"$WORK/want"
  while ((SECONDS < end)); do
    pane | crop | sed -E 's/ +$//' | head -n $((last - first + 1)) >"$WORK/got"
    cmp -s "$WORK/want" "$WORK/got" && return 0
    sleep 0.05
  done
  diff "$WORK/want" "$WORK/got" | head -20
  return 1
}

for ends in lf crlf; do
  if [ $ends = lf ]; then
    seq -f 'Help line %g' 1 30 >"$WORK/KVR_INFO.DOC"
  else
    seq -f 'Help line %g' 1 30 | sed 's/$/\r/' >"$WORK/KVR_INFO.DOC"
  fi
  start_shell 80 25
  run_kelvara
  wait_for_text "KVR (Kelvara) v1.01" || fail "$ends: no title screen"
  tm send-keys -t e2e x 9
  wait_for_text "-- More --" || fail "$ends: no first page"
  expect_lines 1 24 "Help line" || fail "$ends: the first page is not one line per row"
  replay "$ends" "text x" "text 9" "dump"
  wait_for_screen "$WORK/$ends.out" || fail "$ends: the pane differs from the replay"
  tm send-keys -t e2e Space
  wait_for_text "kelvara exit 0" || fail "$ends: no normal end"
  ok "help file with $ends line ends: one line per row from column 1, as in the replay"
done
# The parallel solver leaves its "Press any key" banner on row 25; the exit
# item is chosen from the main menu after it.
parallel_keys=("text 1" "text 2" "key Enter" "text 24" "key Enter" "text 3" "key Enter"
  "text 4" "key Enter" "text 6" "key Enter" "text 12" "key Enter" "key Space"
  "text 3" "key Enter" "text 9")

# exit_after_banner WIDTH HEIGHT NAME: the run above in a terminal of that size
# with the help file now in $WORK, paged to its end; the lines the listing left
# on the screen (the replay's final screen, blank rows at the end dropped) are
# the pane's lines right above the prompt.
exit_after_banner() {
  local width=$1 height=$2 name=$3 pages=0 n i
  for n in 0 1 2 3 4 5 6 7 8; do
    local args=("key Space" "${parallel_keys[@]}")
    for ((i = 0; i < n; i++)); do args+=("key Space"); done
    replay "$name" "${args[@]}" "dump"
    if ! tail -1 "$WORK/$name.out" | grep -q -- "-- More --"; then
      pages=$n
      break
    fi
  done
  tail -25 "$WORK/$name.out" | sed -E 's/ +$//' |
    awk 'NF { last = NR } { l[NR] = $0 } END { for (i = 1; i <= last; i++) print l[i] }' >"$WORK/$name.want"
  grep -q "Press any" "$WORK/$name.want" && fail "$name: the replay's last screen keeps the banner"
  start_shell "$width" "$height"
  tm send-keys -t e2e "'$KELVARA'" Enter
  wait_for_text "KVR (Kelvara) v1.01" || fail "$name: no title screen"
  tm send-keys -t e2e Space 1
  wait_for_text "Enter your choice" || fail "$name: no DC menu"
  tm send-keys -t e2e 2 Enter 24 Enter 3 Enter 4 Enter 6 Enter 12 Enter
  wait_for_text "Press any key" || fail "$name: no banner"
  tm send-keys -t e2e Space
  wait_for_text "Series Circuits" || fail "$name: not back at the DC menu"
  tm send-keys -t e2e 3 Enter
  wait_for_text "MAIN Selection Menu" || fail "$name: no main menu"
  # The pager takes keys typed ahead: a Space for each page, sent with the 9.
  local keys=(9)
  for ((i = 0; i < pages; i++)); do keys+=(Space); done
  tm send-keys -t e2e "${keys[@]}"
  local end=$((SECONDS + TIMEOUT))
  while ((SECONDS < end)); do
    pane | sed -E 's/ +$//' | awk 'NF { last = NR } { l[NR] = $0 } END { for (i = 1; i <= last; i++) print l[i] }' \
      >"$WORK/$name.got"
    [ "$(tail -1 "$WORK/$name.got")" = 'e2e$' ] && break
    sleep 0.05
  done
  [ "$(tail -1 "$WORK/$name.got")" = 'e2e$' ] || fail "$name: no prompt after the exit: $(tail -3 "$WORK/$name.got")"
  local shown
  shown=$(wc -l <"$WORK/$name.want")
  head -n -1 "$WORK/$name.got" | tail -n "$shown" >"$WORK/$name.above"
  diff "$WORK/$name.want" "$WORK/$name.above" || fail "$name: the listing's lines are not all above the prompt"
  grep -qE "Press any|ey\.\.\.\.\." "$WORK/$name.got" && fail "$name: the banner followed the prompt"
  ok "$name (${width}x$height): the $shown lines of the listing stay, the prompt right below them"
}

cp "$ROOT/KVR_INFO.DOC" "$WORK/KVR_INFO.DOC"
exit_after_banner 80 25 help-25
exit_after_banner 100 40 help-40
# A help file of one short page: the listing never reaches row 25, where the
# banner is still standing when the program ends.
seq -f 'Short help line %g' 1 10 >"$WORK/KVR_INFO.DOC"
exit_after_banner 80 25 short-25
exit_after_banner 100 40 short-40
finish
