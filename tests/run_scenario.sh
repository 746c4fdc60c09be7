#!/usr/bin/env bash
# Runs one screen scenario through the headless runner and compares its output,
# followed by an "exit N" line, with NAME.expected.
# With UPDATE=1 the expected file is written instead: read it before committing.
set -u
replay=$(realpath "$1")
script=$(realpath "$2")
expected=${script%.script}.expected
dir=$(dirname "$script")
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
(cd "$dir" && "$replay" "$script"; echo "exit $?") >"$actual" 2>&1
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
