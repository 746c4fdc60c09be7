#!/usr/bin/env bash
# Peak memory of programs sitting at their first screen in an 80x25 tmux
# window, once the screen has been drawn and stays still for half a second:
# the peak resident set size so far (VmHWM, read at the screen), and the
# maximum resident set size of the whole run, ended there by SIGTERM (getrusage
# of the child, through /usr/bin/time), which adds what the way out touches.
# The programs take turns, RUNS rounds; per program the minimum, median and
# maximum of each, in kB.
# Not a test: it prints figures (see bench/README.md).
#
# Usage: bench/terminal/peak_memory.sh RUNS 'LABEL=COMMAND [ARGS]'...
#   e.g. bench/terminal/peak_memory.sh 9 "before=$PWD/old/kelvara" "after=$PWD/build/kelvara"
set -u
[ $# -ge 2 ] || {
  echo "usage: $0 RUNS 'LABEL=COMMAND [ARGS]'..."
  exit 2
}
RUNS=$1
shift
command -v tmux >/dev/null || {
  echo "tmux is needed"
  exit 1
}
[ -x /usr/bin/time ] || {
  echo "GNU time (/usr/bin/time) is needed"
  exit 1
}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
WORK=$(mktemp -d)
SOCK="$WORK/tmux"
tm() { tmux -S "$SOCK" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$WORK"' EXIT
export LC_ALL=C.UTF-8
cp "$ROOT/KVR_INFO.DOC" "$WORK/"
tm new-session -d -s bench -x 80 -y 25 -c "$WORK" "sleep 1000000"
tm set -g default-size 80x25

# peak FILE COMMAND...: one run; appends "at-the-screen whole-run" in kB to FILE.
N=0
peak() {
  local file=$1 win last now stable=0 pid end hwm
  shift
  N=$((N + 1))
  win="w$N"
  tm new-window -d -n "$win" -c "$WORK" \
    "echo \$\$ >$WORK/$win.pid; exec /usr/bin/time -f %M -o $WORK/$win.rss $*"
  end=$((SECONDS + 15))
  last=""
  # Drawn and still: the same non-empty pane for ten looks 50 ms apart.
  while ((SECONDS < end && stable < 10)); do
    sleep 0.05
    now=$(tm capture-pane -p -e -t "$win")
    if [ -n "${now//[[:space:]]/}" ] && [ "$now" = "$last" ]; then
      stable=$((stable + 1))
    else
      stable=0
    fi
    last=$now
  done
  # The program is the child of time, which the window's shell became.
  pid=$(ps -o pid= --ppid "$(cat "$WORK/$win.pid")" | tr -d ' ' | head -1)
  [ -n "$pid" ] || {
    echo "$*: no process to end" >&2
    exit 1
  }
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill -TERM "$pid"
  end=$((SECONDS + 5))
  while ((SECONDS < end)) && [ ! -s "$WORK/$win.rss" ]; do sleep 0.05; done
  echo "$hwm $(tail -1 "$WORK/$win.rss")" >>"$file"
  tm kill-window -t "$win" 2>/dev/null
}

for _ in $(seq "$RUNS"); do
  i=0
  for program in "$@"; do
    i=$((i + 1))
    peak "$WORK/$i.kb" "${program#*=}"
  done
done
printf '%-16s %26s   %26s\n' "" "at the screen (VmHWM)" "whole run (getrusage)"
printf '%-16s %8s %8s %8s   %8s %8s %8s   (kB, %s runs)\n' program min median max min median max "$RUNS"
i=0
for program in "$@"; do
  i=$((i + 1))
  stats() { cut -d' ' -f"$1" "$WORK/$i.kb" | sort -n | awk '{ v[NR] = $1 }
    END { printf "%8d %8d %8d", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
  printf '%-16s %s   %s\n' "${program%%=*}" "$(stats 1)" "$(stats 2)"
done
