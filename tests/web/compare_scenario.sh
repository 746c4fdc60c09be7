#!/usr/bin/env bash
# Runs one scenario script through a runner (the WebAssembly one) as the
# scenario tests do, and compares its output, followed by an "exit N" line,
# byte for byte with NAME.expected, the native runner's recorded output.
# Usage: compare_scenario.sh KELVARA_REPLAY NAME.script
set -u
replay=$(realpath "$1")
script=$(realpath "$2")
expected=${script%.script}.expected
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
(cd "$(dirname "$script")" && "$replay" "$script"; echo "exit $?") >"$actual" 2>&1
if ! cmp -s "$expected" "$actual"; then
  diff -u "$expected" "$actual" | head -60
  echo "scenario $script: the WebAssembly runner's output differs from $expected"
  exit 1
fi
