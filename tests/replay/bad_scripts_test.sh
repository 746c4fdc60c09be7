#!/usr/bin/env bash
# Hostile scripts for the headless runner: each must end promptly with status 2
# and one clear line on stderr naming what is wrong, never a crash or a hang.
# Usage: bad_scripts_test.sh KELVARA_REPLAY
set -u
replay=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# expect NAME STATUS STDERR-REGEX: runs $work/NAME.script (10 s at most); an
# empty regex wants nothing on stderr.
expect() {
  local name=$1 status=$2 pattern=$3
  timeout 10 "$replay" "$work/$name.script" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  if [ "$got" != "$status" ]; then
    fail "$name: status $got, wanted $status; stderr: $(head -c 300 "$work/$name.err")"
  elif [ -z "$pattern" ] && [ -s "$work/$name.err" ]; then
    fail "$name: stderr '$(head -c 300 "$work/$name.err")', wanted none"
  elif [ -n "$pattern" ] && ! grep -Eq "$pattern" "$work/$name.err"; then
    fail "$name: stderr '$(head -c 300 "$work/$name.err")' does not match '$pattern'"
  else
    echo "ok: $name"
  fi
}

# Key names: one a number too large for any F key, others near a real name.
printf 'key Enter\n\nkey F99999999999\n' >"$work/huge_f.script"
expect huge_f 2 '^kelvara-replay: script line 3: unknown key name "F99999999999"$'
printf 'key F0\n' >"$work/f0.script"
expect f0 2 '^kelvara-replay: script line 1: unknown key name "F0"$'
printf 'key F13\n' >"$work/f13.script"
expect f13 2 '^kelvara-replay: script line 1: unknown key name "F13"$'
printf 'key Enter F10 F1\n' >"$work/good_keys.script"
expect good_keys 0 ''

# Long waits at the scrolling "Press any key" banner, which moves on every pass
# of its delay loop: the program clock counts one day, and a script that waits
# longer in all is refused before it runs, not left to spin.
banner='key Space\ntext 1\ntext 1\nkey Enter\ntext 1\nkey Enter\ntext 2\nkey Enter Enter Enter\n'
printf "${banner}wait 1e308\ndump\n" >"$work/wait_huge.script"
expect wait_huge 2 '^kelvara-replay: script line 9: the waits come to more than a day \(86400 seconds\), which the program clock does not count$'
printf "${banner}wait 50000\ndump\nwait 36400.001\n" >"$work/wait_sum.script"
expect wait_sum 2 '^kelvara-replay: script line 11: the waits come to more than a day'
[ -s "$work/wait_sum.out" ] && fail "wait_sum: ran before its bad line was found"
printf "${banner}wait 50000\nwait 36400\ndump\n" >"$work/wait_day.script"
expect wait_day 0 ''
[ "$(wc -l <"$work/wait_day.out")" = 25 ] || fail "wait_day: no dump after a day"

# A script that is not a readable file.
mkdir "$work/dir.script"
expect dir 2 "^kelvara-replay: cannot read $work/dir.script: "
expect missing 2 "^kelvara-replay: cannot open $work/missing.script$"

# What the error message echoes of a bad line: control and non-ASCII bytes
# escaped, and no more than the start of a long line.
printf 'dump\nclear\033[2J\a\tnow\n' >"$work/control.script"
expect control 2 '^kelvara-replay: script line 2: unknown command "clear\\x1B\[2J\\x07\\x09now"$'
printf 'key Enter \033]0;x\a\n' >"$work/control_key.script"
expect control_key 2 '^kelvara-replay: script line 1: unknown key name "\\x1B\]0;x\\x07"$'
printf 'caf\303\251 \\\n' >"$work/non_ascii.script"
expect non_ascii 2 '^kelvara-replay: script line 1: unknown command "caf\\xC3\\xA9 \\\\"$'
head -c 10000000 /dev/zero | tr '\0' 'z' >"$work/long.script"
expect long 2 '^kelvara-replay: script line 1: unknown command "z{60}"\.\.\.$'
[ "$(wc -c <"$work/long.err")" -lt 200 ] || fail "long: a message of $(wc -c <"$work/long.err") bytes"

exit "$failed"
