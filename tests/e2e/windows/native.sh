#!/usr/bin/env bash
# The Windows console test from the native build: kelvara.exe and the test's
# helpers cross-built with mingw-w64 in BUILD/windows (or taken from the
# Windows build $KELVARA_WINDOWS_BUILD, when that is set), then console_test.sh
# under wine. Skipped, with a message, where mingw-w64, wine or tmux is missing.
# Usage: native.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=${KELVARA_WINDOWS_BUILD:-$2/windows}
skip() {
  echo "SKIPPED: $*"
  exit 77
}
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  skip "mingw-w64 is not installed (apt-get install g++-mingw-w64-x86-64)"
wine=$(command -v wine64 || command -v wine || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; })
[ -n "$wine" ] || skip "wine is not installed (apt-get install wine64)"
command -v tmux >/dev/null || skip "tmux is not installed"
if [ -z "${KELVARA_WINDOWS_BUILD:-}" ]; then
  log=$2/windows-build.log
  jobs=$(nproc)
  ((jobs > 8)) && jobs=8
  if ! { cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" &&
    cmake --build "$build" -j"$jobs" --target kelvara kelvara-replay console_probe \
      console_device_test; } >"$log" 2>&1; then
    tail -30 "$log"
    echo "FAIL: the Windows programs did not build (all of it in $log)"
    exit 1
  fi
fi
exec "$src/tests/e2e/windows/console_test.sh" "$wine" "$build/wine-prefix" "$build/kelvara.exe" \
  "$build/tests/emulated/kelvara-replay" "$build/tests/console_probe.exe" \
  "$build/tests/console_device_test.exe"
