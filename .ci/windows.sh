#!/usr/bin/env bash
# The Windows job: cross-builds with g++-mingw-w64-x86-64 and runs the unit
# tests, every scenario script (the screens of x86-64 Linux, byte for byte) and
# the console's end-to-end test under wine64 (the toolchain file wraps each
# test program in wine), then makes the release archive and prints the job's
# time.
# Usage: .ci/windows.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
start=$SECONDS

need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64)
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null || need+=(wine64)
command -v unzip >/dev/null || need+=(unzip)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}"
fi

cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKELVARA_WERROR=ON
cmake --build build-win -j"$jobs"
ctest --test-dir build-win --output-on-failure -j"$jobs"
(cd build-win && cpack -G ZIP)
echo "windows job: $((SECONDS - start)) s"
