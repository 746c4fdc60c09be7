#!/usr/bin/env bash
# Runs one screen scenario through the headless runner, compares its output,
# followed by an "exit N" line, with EXPECTED (NAME.expected beside the script
# unless given), and checks the explicit expectations (#> lines) of the script
# against it. The runner works in the folder of EXPECTED.
# With UPDATE=1 the expected file is written instead (the expectations are still
# checked): read it before committing.
# Usage: run_scenario.sh KELVARA_REPLAY SCENARIO_CHECK NAME.script [EXPECTED]
set -u
replay=$(realpath "$1")
check=$(realpath "$2")
script=$(realpath "$3")
expected=$(realpath -m "${4:-${script%.script}.expected}")
dir=$(dirname "$expected")
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
(cd "$dir" && "$replay" "$script"; echo "exit $?") >"$actual" 2>&1
"$check" "$script" "$actual" || exit 1
if [ "${UPDATE:-0}" = 1 ]; then
  cp "$actual" "$expected"
  echo "wrote $expected"
  exit 0
fi
if [ ! -f "$expected" ]; then
  echo "missing $expected (run with UPDATE=1, then read it)"
  exit 1
fi
if ! diff -u "$expected" "$actual"; then
  echo "scenario $script: output differs from $expected"
  exit 1
fi
