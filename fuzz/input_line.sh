#!/usr/bin/env bash
# Builds the line-entry fuzzer with clang (libFuzzer, ASan, UBSan) and runs it
# for the given number of seconds (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
out=build-fuzz
mkdir -p "$out/input_line_corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc fuzz/input_line_fuzz.cpp src/console/console.cpp src/console/lineentry.cpp \
  src/console/screen.cpp src/console/faults.cpp src/console/numtext.cpp src/console/pc_keys.cpp \
  -o "$out/input_line_fuzz"
"$out/input_line_fuzz" -max_total_time="$seconds" -max_len=2048 "$out/input_line_corpus"
