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

# run FORM NAME: runs $work/NAME.script (10 s at most) given the way FORM
# says: its name (file), the standard input redirected from it (redirect) or
# piped from it (pipe), both named /dev/stdin; output in $work/NAME.FORM.out
# and .err.
run() {
  local form=$1 name=$2
  local script=$work/$name.script out=$work/$name.$form.out err=$work/$name.$form.err
  case $form in
    file) timeout 10 "$replay" "$script" >"$out" 2>"$err" ;;
    redirect) timeout 10 "$replay" /dev/stdin <"$script" >"$out" 2>"$err" ;;
    pipe) cat "$script" 2>/dev/null | timeout 10 "$replay" /dev/stdin >"$out" 2>"$err" ;;
  esac
}

# expect NAME STATUS STDERR-REGEX [FORM ...]: runs $work/NAME.script in each
# form (all three unless told); an empty regex wants nothing on stderr.
expect() {
  local name=$1 status=$2 pattern=$3
  shift 3
  local forms=${*:-file redirect pipe} form
  for form in $forms; do
    run "$form" "$name"
    local got=$? err=$work/$name.$form.err
    if [ "$got" != "$status" ]; then
      fail "$name ($form): status $got, wanted $status; stderr: $(head -c 300 "$err")"
    elif [ -z "$pattern" ] && [ -s "$err" ]; then
      fail "$name ($form): stderr '$(head -c 300 "$err")', wanted none"
    elif [ -n "$pattern" ] && ! grep -Eq "$pattern" "$err"; then
      fail "$name ($form): stderr '$(head -c 300 "$err")' does not match '$pattern'"
    else
      echo "ok: $name ($form)"
    fi
  done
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
# (From a pipe the lines before the bad one run before it is read.)
for form in file redirect; do
  [ -s "$work/wait_sum.$form.out" ] && fail "wait_sum ($form): ran before its bad line was found"
done
printf "${banner}wait 50000\nwait 36400\ndump\n" >"$work/wait_day.script"
expect wait_day 0 ''
for form in file redirect pipe; do
  [ "$(wc -l <"$work/wait_day.$form.out")" = 25 ] || fail "wait_day ($form): no dump after a day"
done

# A script that is not a readable file.
mkdir "$work/dir.script"
expect dir 2 "^kelvara-replay: cannot read $work/dir.script: " file
expect missing 2 "^kelvara-replay: cannot open $work/missing.script$" file

# What the error message echoes of a bad line: control and non-ASCII bytes
# escaped, and no more than the start of a long line.
printf 'dump\nclear\033[2J\a\tnow\n' >"$work/control.script"
expect control 2 '^kelvara-replay: script line 2: unknown command "clear\\x1B\[2J\\x07\\x09now"$'
printf 'key Enter \033]0;x\a\n' >"$work/control_key.script"
expect control_key 2 '^kelvara-replay: script line 1: unknown key name "\\x1B\]0;x\\x07"$'
printf 'caf\303\251 \\\n' >"$work/non_ascii.script"
expect non_ascii 2 '^kelvara-replay: script line 1: unknown command "caf\\xC3\\xA9 \\\\"$'
head -c 65536 /dev/zero | tr '\0' 'z' >"$work/long.script"
printf '\r\n' >>"$work/long.script"
expect long 2 '^kelvara-replay: script line 1: unknown command "z{60}"\.\.\.$'
for form in file redirect pipe; do
  [ "$(wc -c <"$work/long.$form.err")" -lt 200 ] ||
    fail "long ($form): a message of $(wc -c <"$work/long.$form.err") bytes"
done

# Every byte of a script is as it was written: a Ctrl+Z is a byte of its line,
# not the end of the script, and only one CR before the line feed is taken off.
printf 'key Space\n\032\ndump\n' >"$work/ctrl_z.script"
expect ctrl_z 2 '^kelvara-replay: script line 2: unknown command "\\x1A"$'
printf 'key Space\ndump\032\n' >"$work/ctrl_z_end.script"
expect ctrl_z_end 2 '^kelvara-replay: script line 2: unknown command "dump\\x1A"$'
printf 'key Space\r\ndump\r\r\n' >"$work/cr_cr_lf.script"
expect cr_cr_lf 2 '^kelvara-replay: script line 2: unknown command "dump\\x0D"$'
printf 'key Space\r\ndump\r\n' >"$work/cr_lf.script"
expect cr_lf 0 ''
for form in file redirect pipe; do
  [ "$(wc -l <"$work/cr_lf.$form.out")" = 25 ] || fail "cr_lf ($form): no dump"
done

# Lines longer than 65536 bytes are refused with their number, before the
# line is read whole: a 10 MB line, a 20 MB text line, a script without a
# line end.
{ printf 'key Space\n\n'; head -c 10000000 /dev/zero | tr '\0' 'z'; } >"$work/too_long.script"
expect too_long 2 '^kelvara-replay: script line 3: the line is longer than 65536 bytes$'
{ printf 'text '; head -c 65531 /dev/zero | tr '\0' '1'; printf '\n'; } >"$work/longest.script"
expect longest 0 ''
{ printf 'text '; head -c 65531 /dev/zero | tr '\0' '1'; printf '2\n'; } >"$work/longest_plus_one.script"
expect longest_plus_one 2 '^kelvara-replay: script line 1: the line is longer than 65536 bytes$'
{ printf 'key Space\ntext '; head -c 20000000 /dev/zero | tr '\0' '1'; printf '\n'; } \
  >"$work/huge_text.script"
expect huge_text 2 '^kelvara-replay: script line 2: the line is longer than 65536 bytes$'
ln -s /dev/zero "$work/zero.script"
expect zero 2 '^kelvara-replay: script line 1: the line is longer than 65536 bytes$'

# From a pipe the script is read as the program runs: what came before a bad
# line has run, and the bad line is refused when it is read.
printf 'key Space\ndump\nbogus\n' >"$work/piped.txt"
cat "$work/piped.txt" | timeout 10 "$replay" /dev/stdin >"$work/piped.out" 2>"$work/piped.err"
got=$?
if [ "$got" != 2 ] || [ "$(wc -l <"$work/piped.out")" != 25 ] ||
  ! grep -q '^kelvara-replay: script line 3: unknown command "bogus"$' "$work/piped.err"; then
  fail "piped: status $got, $(wc -l <"$work/piped.out") lines out, stderr $(head -c 200 "$work/piped.err")"
else
  echo "ok: piped"
fi

# Output that cannot be written: a message and status 1, never a silent 0.
printf 'key Space\ndump\n' >"$work/ok.script"
if [ -w /dev/full ]; then
  timeout 10 "$replay" "$work/ok.script" >/dev/full 2>"$work/full.err"
  got=$?
  if [ "$got" != 1 ] || ! grep -Eq '^kelvara-replay: cannot write the output: ' "$work/full.err"; then
    fail "full: status $got, stderr '$(head -c 200 "$work/full.err")'"
  else
    echo "ok: full"
  fi
else
  echo "skipped: full (no /dev/full)"
fi

# A reader that goes away: with SIGPIPE ignored (as where there is none), the
# runner says so and ends with status 1, long before the script's end.
{ printf 'key Space\n'; yes dump | head -n 2000; } >"$work/dumps.script"
(
  trap '' PIPE
  timeout 60 "$replay" "$work/dumps.script" 2>"$work/gone.err" | head -c 1 >/dev/null
  exit "${PIPESTATUS[0]}"
)
got=$?
if [ "$got" != 1 ] || ! grep -Eq '^kelvara-replay: cannot write the output: Broken pipe$' "$work/gone.err"; then
  fail "reader gone: status $got, stderr '$(head -c 200 "$work/gone.err")'"
else
  echo "ok: reader gone"
fi

# Memory is bounded by the longest line, not by the script's length: a
# script of 300,000 keys costs what one of 1,000 does.
if [ -x /usr/bin/time ]; then
  keys() {
    printf 'key Space\ntext 1\n'
    yes 'key Up' | head -n "$1"
  }
  keys 1000 >"$work/few.script"
  keys 300000 >"$work/many.script"
  # (AddressSanitizer's quarantine of freed memory would count too: none.)
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0
  few=$(/usr/bin/time -f %M timeout 60 "$replay" "$work/few.script" 2>&1 >/dev/null | tail -n 1)
  many=$(/usr/bin/time -f %M timeout 60 "$replay" "$work/many.script" 2>&1 >/dev/null | tail -n 1)
  if ! [ "$few" -gt 0 ] 2>/dev/null || ! [ "$many" -gt 0 ] 2>/dev/null; then
    fail "memory: no peak sizes ('$few', '$many')"
  elif [ "$many" -gt $((few + few / 10 + 4096)) ]; then
    fail "memory: 300,000 keys peak at $many KB, 1,000 at $few KB"
  else
    echo "ok: memory ($few KB and $many KB)"
  fi
  # From a pipe, where a sounds command may come at any line, every key of a
  # million beeps (Up in a number entry): the report has every beep, and the
  # memory is what a thousand cost.
  keys 1000 >"$work/few_piped.script"
  { keys 1000000; printf 'sounds\n'; } >"$work/beeps.script"
  few=$(cat "$work/few_piped.script" |
    /usr/bin/time -f %M timeout 60 "$replay" /dev/stdin 2>&1 >/dev/null | tail -n 1)
  many=$(cat "$work/beeps.script" |
    /usr/bin/time -f %M timeout 120 "$replay" /dev/stdin 2>&1 >"$work/beeps.out" | tail -n 1)
  beeps=$(grep -c '^beep$' "$work/beeps.out")
  if ! [ "$few" -gt 0 ] 2>/dev/null || ! [ "$many" -gt 0 ] 2>/dev/null; then
    fail "piped memory: no peak sizes ('$few', '$many')"
  elif [ "$beeps" != 1000000 ] || [ "$(wc -l <"$work/beeps.out")" != 1000000 ]; then
    fail "piped memory: $beeps beeps in $(wc -l <"$work/beeps.out") lines, wanted 1000000"
  elif [ "$many" -gt $((few + few / 10 + 4096)) ]; then
    fail "piped memory: a million beeps peak at $many KB, 1,000 keys at $few KB"
  else
    echo "ok: piped memory ($few KB and $many KB)"
  fi
else
  echo "skipped: memory (no /usr/bin/time; apt-get install time)"
fi

# Memory running out: a message and a status, never an abort. Under limits
# from where the runner cannot start to where it runs, each run ends with 0,
# or with a message on stderr and status 1 (or 2, or the loader's 127).
{ printf 'key Space\ntext '; head -c 65000 /dev/zero | tr '\0' 'x'; printf '\ndump\n'; } \
  >"$work/big_text.script"
# Only for the runner itself: an emulator or node in between (a wrapper
# script) has limits of its own to start under.
if [ "$(head -c 4 "$replay")" != $'\x7fELF' ]; then
  echo "skipped: out of memory (the runner is started through $(head -n 1 "$replay" | cut -c 3-))"
elif { (ulimit -v 1000000 && "$replay" "$work/ok.script") >/dev/null 2>&1; } 2>/dev/null; then
  oom_seen=0
  for kb in $(seq 4000 250 12000); do
    (ulimit -v "$kb" && exec timeout 10 "$replay" "$work/big_text.script") \
      >"$work/oom.out" 2>"$work/oom.err"
    got=$?
    case $got in
      0) [ "$(wc -l <"$work/oom.out")" = 25 ] || fail "oom $kb KB: status 0 without the dump" ;;
      1 | 2 | 127) [ -s "$work/oom.err" ] || fail "oom $kb KB: status $got without a message" ;;
      *) fail "oom $kb KB: status $got, stderr '$(head -c 200 "$work/oom.err")'" ;;
    esac
    grep -q '^kelvara-replay: out of memory$' "$work/oom.err" && oom_seen=1
  done
  [ "$oom_seen" = 1 ] && echo "ok: out of memory" || fail "oom: no limit ran out of memory"
else
  echo "skipped: out of memory (the runner does not start under a memory limit)"
fi

exit "$failed"
