#!/usr/bin/env bash
# The 64-bit ARM job: cross-builds with g++-aarch64-linux-gnu and runs the unit
# tests and every scenario script under qemu-aarch64 (the toolchain file wraps
# each test program in the emulator). A scenario that passes here shows the
# same screens, byte for byte, as the recorded x86-64 dumps. The terminal
# program's tmux tests, and the million-key soak, whose logic is the same on
# every machine, run in the native and sanitizer builds only.
# Usage: .ci/aarch64.sh [JOBS [PHASE]], PHASE build or test (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
phase=${2:-all}
source .ci/lib.sh

dpkg --print-foreign-architectures | grep -qx arm64 || dpkg --add-architecture arm64
need_command aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
need_command qemu-aarch64 qemu-user
need_file /usr/lib/aarch64-linux-gnu/pkgconfig/ncursesw.pc libncurses-dev:arm64
need_file /usr/lib/aarch64-linux-gnu/cmake/GTest/GTestConfig.cmake libgtest-dev:arm64
install_needed

if [ "$phase" != test ]; then
  cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARA_WERROR=ON
  cmake --build build-arm64 -j"$jobs"
fi
if [ "$phase" != build ]; then
  ctest --test-dir build-arm64 --output-on-failure -j"$jobs"
fi
