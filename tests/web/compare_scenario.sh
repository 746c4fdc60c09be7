#!/usr/bin/env bash
# Runs one scenario script through a runner (the WebAssembly one) as the
# scenario tests do, and compares its output, followed by an "exit N" line,
# byte for byte with EXPECTED (NAME.expected beside the script unless given),
# the native runner's recorded output. The runner works in the folder of
# EXPECTED.
# Usage: compare_scenario.sh KELVARA_REPLAY NAME.script [EXPECTED]
set -u
replay=$(realpath "$1")
script=$(realpath "$2")
expected=$(realpath -m "${3:-${script%.script}.expected}")
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
(cd "$(dirname "$expected")" && "$replay" "$script"; echo "exit $?") >"$actual" 2>&1
if ! cmp -s "$expected" "$actual"; then
  diff -u "$expected" "$actual" | head -60
  echo "scenario $script: the WebAssembly runner's output differs from $expected"
  exit 1
fi
