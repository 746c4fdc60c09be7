#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, ASan, UBSan) and runs each for the
# given number of seconds (default 30), from the seeds in fuzz/seeds/NAME. The
# fuzzers run side by side, as many at once as there are cores (JOBS, default
# nproc), each for the whole time; each one's output is shown when it ends.
# Usage: fuzz/run.sh [SECONDS [JOBS [PHASE]]], PHASE build or run (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=${2:-$(nproc)}
phase=${3:-all}
out=build-fuzz
if [ "$phase" != run ]; then
  cmake -S . -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVARA_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$out" -j"$jobs" --target kelvara_fuzzers
fi
[ "$phase" != build ] || exit 0
mkdir -p "$out/logs"
declare -A running=()  # pid -> fuzzer name
failed=()
# Waits for one fuzzer to end, shows its output and notes a failure.
finish_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  local name=${running[$pid]}
  unset "running[$pid]"
  echo "== $name"
  cat "$out/logs/$name.log"
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $name failed (exit $status)"
    failed+=("$name")
  fi
}
for fuzzer in "$out"/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  corpus="$out/corpus/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/seeds/$name" ] && cp -n fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null || true
  ((${#running[@]} < jobs)) || finish_one
  "$fuzzer" -max_total_time="$seconds" -max_len=2048 "$corpus" >"$out/logs/$name.log" 2>&1 &
  running[$!]=$name
done
while ((${#running[@]} > 0)); do finish_one; done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
