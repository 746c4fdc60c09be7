#!/usr/bin/env bash
# An emscripten older than the web build needs stops the configure step, and
# says so in one line: the version found and the one needed.
# Usage: too_old_emscripten.sh SOURCE_DIR TOOLCHAIN_FILE
set -u
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
# The toolchain file takes the version it is given instead of asking emcc.
old=1.39.0
out=$(cmake -S "$1" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$2" -DEMSCRIPTEN_VERSION=$old 2>&1)
status=$?
if [ $status -eq 0 ]; then
  echo "$out"
  echo "the configure step went on with emscripten $old"
  exit 1
fi
if ! grep -qE "^  emscripten ${old//./\\.} is too old: .* needs [0-9]+\.[0-9]+\.[0-9]+ or newer$" <<<"$out"; then
  echo "$out"
  echo "no one line saying emscripten $old is too old and which version is needed"
  exit 1
fi
