#!/usr/bin/env bash
# Builds the number-parse fuzzer with clang (libFuzzer, ASan, UBSan) and runs it
# for the given number of seconds (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
out=build-fuzz
corpus="$out/parse_number_corpus"
mkdir -p "$corpus"
# A few texts of each form to start from.
printf '  -1.5e3xyz' >"$corpus/seed_exponent"
printf '&HFFFF' >"$corpus/seed_hex"
printf '&17' >"$corpus/seed_octal"
printf '1 000.25D-3#' >"$corpus/seed_blanks"
printf '123456789012345678901234e-300' >"$corpus/seed_long"
printf '32767%%' >"$corpus/seed_suffix"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc fuzz/parse_number_fuzz.cpp src/console/numtext.cpp src/console/faults.cpp \
  -o "$out/parse_number_fuzz"
"$out/parse_number_fuzz" -max_total_time="$seconds" -max_len=300 "$corpus"
