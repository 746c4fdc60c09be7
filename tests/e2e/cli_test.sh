#!/usr/bin/env bash
# The command line: --help (or -h) and --version print and exit without touching the
# screen (a failed write of that text is an error); any other argument is a
# usage error with status 2.
set -u
KELVARA=$1
PASSED=0
usage=$(mktemp)
trap 'rm -f "$usage"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
ok() {
  echo "ok: $*"
  PASSED=$((PASSED + 1))
}
out=$("$KELVARA" --version </dev/null 2>&1) || fail "--version: status $?"
[ "$out" = "KVR (Kelvara) v1.01" ] || fail "--version printed '$out'"
ok "--version"
# -h is the short form of --help: the same text, the same status.
for args in "--help" "-h"; do
  out=$("$KELVARA" "$args" </dev/null 2>&1) || fail "$args: status $?"
  grep -q '^Usage: kelvara \[-h | --help | --version\]$' <<<"$out" || fail "$args printed '$out'"
  grep -q $'\e' <<<"$out" && fail "$args wrote an escape sequence"
  ok "$args"
done
[ "$("$KELVARA" -h </dev/null 2>&1)" = "$("$KELVARA" --help </dev/null 2>&1)" ] ||
  fail "-h and --help print different texts"
# A failed write of the text (a full disk, a closed pipe) is an error, not a
# silent success.
if [ -w /dev/full ]; then
  for args in "--help" "-h" "--version"; do
    err=$("$KELVARA" "$args" </dev/null 2>&1 >/dev/full)
    status=$?
    [ "$status" != 0 ] || fail "'$args' >/dev/full: status 0"
    grep -q "^kelvara: " <<<"$err" || fail "'$args' >/dev/full: no message on stderr ('$err')"
    ok "'$args' >/dev/full: write error reported"
  done
fi
for args in "-x" "-H" "-help" "--helpme" "--help extra" "-h extra" "topic"; do
  # shellcheck disable=SC2086
  "$KELVARA" $args </dev/null >"$usage" 2>&1
  status=$?
  [ "$status" = 2 ] || fail "'$args': status $status"
  grep -q "^Usage: kelvara" "$usage" || fail "'$args': no usage line"
  ok "'$args': usage error"
done
echo "$PASSED passed, 0 failed"
