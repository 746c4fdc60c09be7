#!/usr/bin/env bash
# Times kelvara-replay builds side by side on scripts of two million keys, each
# script from a file (checked whole, then run) and from a pipe (checked as it
# is run), and prints the CPU time per key of each build and its ratio to the
# first build's, medians of the rounds. The rounds take the builds in turn,
# so a drift of the machine's speed falls on every build alike.
# Usage: run.sh ROUNDS NAME=KELVARA_REPLAY [NAME=KELVARA_REPLAY ...]
set -eu
rounds=$1
shift
names=()
programs=()
for arg in "$@"; do
  names+=("${arg%%=*}")
  programs+=("$(realpath "${arg#*=}")")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each script opens Ohms Law and its first number entry, where every key that
# follows is handled (Up beeps there, digits fill the entry and then beep).
keys=2000000
{ printf 'key Space\ntext 1\n'; yes 'key Up' | head -n "$keys"; } >"$work/key_lines.script"
{ printf 'key Space\ntext 1\n'; yes 'key Up Up Up Up Up Up Up Up' | head -n $((keys / 8)); } \
  >"$work/key_names.script"
{ printf 'key Space\ntext 1\n'; yes 'text 1234567890123456789012345678901234567890' |
  head -n $((keys / 40)); } >"$work/text.script"
scripts=(key_lines key_names text)

# run PROGRAM SCRIPT MODE: prints the CPU seconds (user + system) of one run.
run() {
  if [ "$3" = file ]; then
    /usr/bin/time -o "$work/time" -f '%U %S' "$1" "$2" >/dev/null 2>&1
  else
    /usr/bin/time -o "$work/time" -f '%U %S' "$1" /dev/stdin <"$2" >/dev/null 2>&1
  fi
  tail -n 1 "$work/time" | awk '{ printf "%.3f\n", $1 + $2 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for script in "${scripts[@]}"; do
  for mode in file pipe; do
    for ((r = 0; r < rounds; ++r)); do
      for i in "${!programs[@]}"; do
        run "${programs[$i]}" "$work/$script.script" "$mode" >>"$work/$script.$mode.$i"
      done
    done
  done
done

printf '%-10s %-5s' script from
for name in "${names[@]}"; do printf ' %14s' "$name ns/key"; done
for name in "${names[@]:1}"; do printf ' %12s' "$name/${names[0]}"; done
printf '\n'
for script in "${scripts[@]}"; do
  for mode in file pipe; do
    printf '%-10s %-5s' "$script" "$mode"
    medians=()
    for i in "${!programs[@]}"; do
      medians+=("$(median <"$work/$script.$mode.$i")")
      printf ' %14.0f' "$(echo "${medians[$i]} * 1000000000 / $keys" | bc -l)"
    done
    for ((i = 1; i < ${#programs[@]}; ++i)); do
      printf ' %12.2f' "$(echo "${medians[$i]} / ${medians[0]}" | bc -l)"
    done
    printf '\n'
  done
done
