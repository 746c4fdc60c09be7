#!/usr/bin/env bash
# The README's first command on a machine without GoogleTest: configuring
# succeeds, says in one line that the tests are not built, and still makes
# the program and the replay runner.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
command -v cmake >/dev/null || { echo "SKIPPED: no cmake"; exit 77; }
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
cmake -S "$ROOT" -B "$tree" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$tree.log" 2>&1 ||
  fail "configure failed: $(tail -5 "$tree.log")"
mv "$tree.log" "$tree/configure.log"
[ "$(grep -ci googletest "$tree/configure.log")" = 1 ] || fail "not one line about GoogleTest: $(cat "$tree/configure.log")"
grep -q '^-- GoogleTest not found: tests not built' "$tree/configure.log" || fail "no message that the tests are skipped"
grep -qiE 'CMake (Error|Warning)' "$tree/configure.log" && fail "configure warned: $(cat "$tree/configure.log")"
[ -d "$tree/tests" ] && fail "the tests were configured"
grep -q "kelvara-replay.dir" "$tree/CMakeFiles/TargetDirectories.txt" || fail "no kelvara-replay target"
echo "ok: configured without GoogleTest: tests skipped with one line, the programs still built"
echo "1 passed, 0 failed"
