#!/usr/bin/env bash
# The test set under load: ctest of BUILD_DIR RUNS times in a row (10 unless
# given) at -j$(nproc), with as many CPU-busy loops running beside it, on the
# CPUs this shell may use (taskset -c 8-14 bash bench/tests_under_load.sh ...
# keeps it to those). Stops at the first run that fails, its output kept; no
# run is repeated. The busy loops end with the script.
# Usage: bench/tests_under_load.sh BUILD_DIR [RUNS]
set -u
build=$1
runs=${2:-10}
jobs=$(nproc)
logs=$(mktemp -d)
loops=()
stop() { [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null; }
trap stop EXIT
for ((i = 0; i < jobs; i++)); do
  sh -c 'while :; do :; done' &
  loops+=($!)
done
echo "$runs runs of ctest -j$jobs in $build beside $jobs busy loops (logs in $logs)"
for ((run = 1; run <= runs; run++)); do
  start=$SECONDS
  if ctest --test-dir "$build" --output-on-failure -j"$jobs" >"$logs/run$run.log" 2>&1; then
    echo "run $run: $(grep -E '^[0-9]+% tests passed' "$logs/run$run.log"), $((SECONDS - start)) s"
  else
    echo "run $run FAILED after $((SECONDS - start)) s:"
    grep -E '^[0-9]+% tests passed|\*\*\*|Failed|Timeout' "$logs/run$run.log" | head -20
    echo "(the whole output in $logs/run$run.log)"
    exit 1
  fi
done
echo "$runs passed, 0 failed"
