#!/usr/bin/env bash
# The command line: --help and --version print and exit without touching the
# screen; any other argument is a usage error with status 2.
set -u
KELVARA=$1
fail() {
  echo "FAIL: $*"
  exit 1
}
out=$("$KELVARA" --version </dev/null 2>&1) || fail "--version: status $?"
[ "$out" = "KVR (Kelvara) v1.01" ] || fail "--version printed '$out'"
out=$("$KELVARA" --help </dev/null 2>&1) || fail "--help: status $?"
grep -q '^Usage: kelvara \[--help | --version\]$' <<<"$out" || fail "--help printed '$out'"
grep -q $'\e' <<<"$out" && fail "--help wrote an escape sequence"
for args in "-x" "--helpme" "--help extra" "topic"; do
  # shellcheck disable=SC2086
  "$KELVARA" $args </dev/null >"${TMPDIR:-/tmp}/kelvara-cli.$$" 2>&1
  status=$?
  [ "$status" = 2 ] || fail "'$args': status $status"
  grep -q "^Usage: kelvara" "${TMPDIR:-/tmp}/kelvara-cli.$$" || fail "'$args': no usage line"
done
rm -f "${TMPDIR:-/tmp}/kelvara-cli.$$"
echo "ok: --help, --version, usage errors"
echo "6 passed, 0 failed"
