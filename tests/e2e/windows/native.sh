#!/usr/bin/env bash
# The Windows console test from the native build, on the programs of a Windows
# build made beforehand (cmake -DKELVARA_WINDOWS_BUILD=WINDOWS_BUILD_DIR): runs
# console_test.sh under wine. Skipped, with a message, where wine or tmux is
# missing; fails, saying so, where that build lacks a program the test needs.
# Usage: native.sh WINDOWS_BUILD_DIR
set -u
build=$1
skip() {
  echo "SKIPPED: $*"
  exit 77
}
wine=$(command -v wine64 || command -v wine || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; })
[ -n "$wine" ] || skip "wine is not installed (apt-get install wine64)"
command -v tmux >/dev/null || skip "tmux is not installed"
for program in kelvara.exe kelvara-replay.exe tests/console_probe.exe tests/console_device_test.exe; do
  if [ ! -f "$build/$program" ]; then
    echo "FAIL: $build/$program is missing: build the Windows programs first" \
      "(cmake --build $build)"
    exit 1
  fi
done
exec "$(dirname "$0")/console_test.sh" "$wine" "$build/wine-prefix" "$build/kelvara.exe" \
  "$build/tests/emulated/kelvara-replay" "$build/tests/console_probe.exe" \
  "$build/tests/console_device_test.exe"
