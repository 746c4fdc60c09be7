#!/usr/bin/env bash
# The command line: --help (or -h, or /? as on Windows) and --version print and exit without touching the
# screen (a failed write of that text is an error); any other argument is a
# usage error with status 2.
set -uf  # no globbing: "/?" is an argument here, not a pattern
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
# text ARGS...: what the program prints for ARGS, and its status. With
# KELVARA_CRLF set (a Windows program, whose text lines end in CR LF) every
# line must end in CR LF, and the CRs are taken off.
text() {
  local out status
  out=$("$KELVARA" "$@" </dev/null 2>&1)
  status=$?
  if [ -n "${KELVARA_CRLF:-}" ]; then
    if grep -qv $'\r$' <<<"$out"; then
      echo "FAIL: $*: a line does not end in CR LF: '$out'" >&2
      exit 1
    fi
    out=${out//$'\r'/}
  fi
  printf '%s\n' "$out"
  return $status
}
out=$(text --version) || fail "--version: status $?"
[ "$out" = "KVR (Kelvara) v1.01" ] || fail "--version printed '$out'"
ok "--version"
# -h is the short form of --help, /? the Windows one: the same text, the same
# status.
for args in "--help" "-h" "/?"; do
  out=$(text "$args") || fail "$args: status $?"
  grep -q '^Usage: kelvara \[-h | --help | --version\]$' <<<"$out" || fail "$args printed '$out'"
  grep -q $'\e' <<<"$out" && fail "$args wrote an escape sequence"
  ok "$args"
done
for args in "-h" "/?"; do
  [ "$(text "$args")" = "$(text --help)" ] ||
    fail "$args and --help print different texts"
done
# A failed write of the text (a full disk, a closed pipe) is an error, not a
# silent success.
if [ -w /dev/full ]; then
  for args in "--help" "-h" "/?" "--version"; do
    err=$("$KELVARA" "$args" </dev/null 2>&1 >/dev/full)
    status=$?
    [ "$status" != 0 ] || fail "'$args' >/dev/full: status 0"
    grep -q "^kelvara: " <<<"$err" || fail "'$args' >/dev/full: no message on stderr ('$err')"
    ok "'$args' >/dev/full: write error reported"
  done
fi
for args in "-x" "-H" "-help" "--helpme" "--help extra" "-h extra" "/? extra" "/h" "/" "topic"; do
  # shellcheck disable=SC2086
  "$KELVARA" $args </dev/null >"$usage" 2>&1
  status=$?
  [ "$status" = 2 ] || fail "'$args': status $status"
  grep -q "^Usage: kelvara" "$usage" || fail "'$args': no usage line"
  ok "'$args': usage error"
done
echo "$PASSED passed, 0 failed"
