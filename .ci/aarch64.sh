#!/usr/bin/env bash
# The 64-bit ARM job: cross-builds with g++-aarch64-linux-gnu and runs the unit
# tests and every scenario script under qemu-aarch64 (the toolchain file wraps
# each test program in the emulator). A scenario that passes here shows the
# same screens, byte for byte, as the recorded x86-64 dumps. The terminal
# program's tmux tests run in the native build only.
# Usage: .ci/aarch64.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}

need=()
dpkg --print-foreign-architectures | grep -qx arm64 || dpkg --add-architecture arm64
command -v aarch64-linux-gnu-g++ >/dev/null || need+=(g++-aarch64-linux-gnu)
command -v qemu-aarch64 >/dev/null || need+=(qemu-user)
[ -f /usr/lib/aarch64-linux-gnu/pkgconfig/ncursesw.pc ] || need+=(libncurses-dev:arm64)
[ -f /usr/lib/aarch64-linux-gnu/cmake/GTest/GTestConfig.cmake ] || need+=(libgtest-dev:arm64)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}"
fi

cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARA_WERROR=ON
cmake --build build-arm64 -j"$jobs"
ctest --test-dir build-arm64 --output-on-failure -j"$jobs"
