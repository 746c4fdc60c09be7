#!/usr/bin/env bash
# The Windows job: cross-builds with g++-mingw-w64-x86-64 and runs the unit
# tests, every scenario script (the screens of x86-64 Linux, byte for byte) and
# the console's end-to-end test under wine64 (the toolchain file wraps each
# test program in wine), then makes the release archive and prints the job's
# time. The million-key soak runs in the native and sanitizer builds only.
# Usage: .ci/windows.sh [JOBS [PHASE]], PHASE build or test (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
phase=${2:-all}
start=$SECONDS
source .ci/lib.sh

need_command x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64
[ -x /usr/lib/wine/wine64 ] || need_command wine64 wine64
need_command unzip unzip
install_needed

if [ "$phase" != test ]; then
  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKELVARA_WERROR=ON
  cmake --build build-win -j"$jobs"
fi
if [ "$phase" != build ]; then
  ctest --test-dir build-win --output-on-failure -j"$jobs"
  (cd build-win && cpack -G ZIP)
fi
echo "windows job ($phase): $((SECONDS - start)) s"
