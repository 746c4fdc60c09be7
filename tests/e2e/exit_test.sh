#!/usr/bin/env bash
# The exit item's help text as the user meets it in a real terminal: a help
# file written with this system's line ends (LF alone) is listed line under
# line, each from column 1, as one with DOS line ends (CR LF) is.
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
finish
