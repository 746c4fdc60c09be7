#!/usr/bin/env bash
# The README's first command on a machine without GoogleTest: configuring
# succeeds and says in one line that the tests are not built; the build then
# makes the program, which starts and tells its version, and the replay
# runner, which shows the title screen.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
command -v cmake >/dev/null || { echo "SKIPPED: no cmake"; exit 77; }
tree=$(mktemp -d)
trap 'rm -rf "$tree" "$tree.log"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
PASSED=0
ok() {
  echo "ok: $*"
  PASSED=$((PASSED + 1))
}
cmake -S "$ROOT" -B "$tree" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$tree.log" 2>&1 ||
  fail "configure failed: $(tail -5 "$tree.log")"
mv "$tree.log" "$tree/configure.log"
[ "$(grep -ci googletest "$tree/configure.log")" = 1 ] || fail "not one line about GoogleTest: $(cat "$tree/configure.log")"
grep -q '^-- GoogleTest not found: tests not built' "$tree/configure.log" || fail "no message that the tests are skipped"
grep -qiE 'CMake (Error|Warning)' "$tree/configure.log" && fail "configure warned: $(cat "$tree/configure.log")"
[ -d "$tree/tests" ] && fail "the tests were configured"
ok "configured without GoogleTest: tests skipped with one line"

cmake --build "$tree" -j4 >"$tree/build.log" 2>&1 || fail "the build failed: $(tail -20 "$tree/build.log")"
[ -x "$tree/kelvara" ] || fail "the build made no kelvara"
version=$("$tree/kelvara" --version </dev/null 2>&1) || fail "kelvara --version: status $?"
[ "$version" = "KVR (Kelvara) v1.01" ] || fail "kelvara --version printed '$version'"
ok "built without GoogleTest: kelvara --version prints '$version'"

printf 'dump\n' >"$tree/title.script"
(cd "$tree" && ./kelvara-replay title.script) >"$tree/title.out" 2>&1 ||
  fail "kelvara-replay: status $?: $(head -5 "$tree/title.out")"
grep -qF "KVR (Kelvara) v1.01" "$tree/title.out" || fail "kelvara-replay shows no title: $(head -25 "$tree/title.out")"
ok "built without GoogleTest: kelvara-replay shows the title screen"
echo "$PASSED passed, 0 failed"
