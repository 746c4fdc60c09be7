#!/usr/bin/env bash
# Figures of kelvara.exe under wine, each beside the Linux program's measured
# in the same run, and beside a minimal console program under wine (anchor.c:
# one full frame with one WriteConsoleOutputW, then a wait on the console
# input), whose figures are wine's own cost:
#   - exec to the first full frame (median of STARTS starts);
#   - CPU and wake-ups while idle at the title screen, the main menu and an
#     entry line, of the program's own process and of all of wine's (the
#     console host, the server, the services);
#   - a running banner: frames a second, bytes per frame reaching the
#     terminal, CPU.
# Not a test: it prints figures (see bench/README.md).
#
# Usage: bench/windows/run.sh BUILD-WIN KELVARA [SECONDS]
#   (BUILD-WIN holds kelvara.exe and kelvara-replay.exe; KELVARA is the Linux
#   program; STARTS=N sets the number of start-ups timed)
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=$(realpath "$1")
LINUX=$(realpath "$2")
SECS=${3:-10}
STARTS=${STARTS:-9}
WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
SERVER=$(dirname "$WINE")/wineserver
export LC_ALL=C.UTF-8
WORK=$(mktemp -d)
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
SOCK="$WORK/tmux"
tm() { tmux -S "$SOCK" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1; "$SERVER" -k >/dev/null 2>&1; rm -rf "$WORK"' EXIT

x86_64-w64-mingw32-gcc -O2 -municode -o "$WORK/anchor.exe" "$HERE/anchor.c" || exit 1
cp "$ROOT/KVR_INFO.DOC" "$WORK/"
# A wine prefix of the run's own, its server kept running between the starts.
"$ROOT/cmake/wine-run.sh" "$WINE" "$WINEPREFIX" "$WORK/anchor.exe" >/dev/null 2>&1
"$SERVER" -p </dev/null >/dev/null 2>&1
echo "dump attrs" >"$WORK/title.script"
(cd "$WORK" && "$(dirname "$LINUX")/kelvara-replay" title.script >title.dump) || exit 1

. "$HERE/../pane_timing.sh"
done_with() { tm kill-window -t "$WIN" 2>/dev/null; sleep 0.3; }
# The processes of a window's program: the Linux program, or for wine the
# one running PROGRAM.exe and all of the prefix's (console host, server,
# services). pids_of KIND NAME
pids_of() {
  local pid
  for pid in /proc/[0-9]*; do
    pid=${pid#/proc/}
    if [ "$1" = wine ]; then
      { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" ||
        continue
      [ -z "$2" ] || { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -q "$2" || continue
    else
      [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$LINUX" ] || continue
    fi
    echo "$pid"
  done
}
# sample PIDS...: CPU time (ns) and context switches of every thread of them.
sample() {
  local ns=0 sw=0 p t
  for p in "$@"; do
    for t in /proc/"$p"/task/*; do
      [ -r "$t/schedstat" ] || continue
      ns=$((ns + $(cut -d' ' -f1 "$t/schedstat")))
      sw=$((sw + $(awk '/ctxt_switches/ { s += $2 } END { print s + 0 }' "$t/status")))
    done
  done
  echo "$ns $sw"
}
# measure OWN-PIDS -- ALL-PIDS: over SECS, "own-CPU% own-wakeups/s all-CPU%
# all-wakeups/s frames/s bytes/frame".
measure() {
  local own=() all=() a b c d t0 t1
  while [ "$1" != -- ]; do own+=("$1"); shift; done
  shift
  all=("$@")
  a=($(sample "${own[@]}"))
  c=($(sample "${all[@]}"))
  t0=$EPOCHREALTIME
  sleep "$SECS"
  t1=$EPOCHREALTIME
  b=($(sample "${own[@]}"))
  d=($(sample "${all[@]}"))
  awk -v o=$((b[0] - a[0])) -v ow=$((b[1] - a[1])) -v l=$((d[0] - c[0])) -v lw=$((d[1] - c[1])) \
    -v secs="$SECS" -v t0="$t0" -v t1="$t1" '
    $1 >= t0 && $1 <= t1 {
      if (!started) { started = 1; first = prev }
      if (last == "" || $1 - last > 0.02) frames++
      last = $1; bytes = $2 - first
    }
    { prev = $2 }
    END {
      printf "%.3f %.1f %.3f %.1f %.1f %s\n", 100 * o / 1e9 / secs, ow / secs,
        100 * l / 1e9 / secs, lw / secs, frames / secs, (frames ? sprintf("%.1f", bytes / frames) : "-")
    }' "$WORK/$WIN.chunks"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1fx", a / b; else print "-" }'; }
row() { printf '%-34s %-26s %-30s %s\n' "$@"; }
RUN_EXE="$WINE $BUILD/kelvara.exe"

echo "wine $("$WINE" --version), tmux $(tmux -V | cut -d' ' -f2), windows of $SECS s, 80x25"
echo
row "figure" "kelvara.exe under wine" "Linux kelvara" "anchor under wine"

# --- exec to the first full frame ---
startup() { # startup FILE CMD...: appends the ms from exec to the first frame's last byte
  local file=$1 t1 t0
  shift
  launch "$@"
  t1=$(quiet)
  t0=$(cat "$WORK/$WIN.t0")
  awk -v a="$t1" -v b="$t0" 'BEGIN { printf "%.1f\n", (a - b) * 1000 }' >>"$file"
  done_with
}
for _ in $(seq "$STARTS"); do
  startup "$WORK/w.start" "$RUN_EXE"
  startup "$WORK/l.start" "$LINUX"
  startup "$WORK/a.start" "$WINE $WORK/anchor.exe $WORK/title.dump"
done
wms=$(median <"$WORK/w.start")
lms=$(median <"$WORK/l.start")
ams=$(median <"$WORK/a.start")
row "exec to first frame (median of $STARTS)" "$wms ms ($(ratio "$wms" "$lms") Linux)" "$lms ms" \
  "$ams ms (kelvara.exe $(ratio "$wms" "$ams"))"

# --- idle ---
idle() { # idle LABEL KEYS
  local keys=$2 w l a
  launch "$RUN_EXE"
  wait_text "KVR (Kelvara)"
  # shellcheck disable=SC2086
  [ -n "$keys" ] && tm send-keys -t "$WIN" $keys
  quiet >/dev/null
  read -r wo wow wa waw _ <<<"$(measure $(pids_of wine kelvara.exe) -- $(pids_of wine ""))"
  done_with
  launch "$LINUX"
  wait_text "KVR (Kelvara)"
  # shellcheck disable=SC2086
  [ -n "$keys" ] && tm send-keys -t "$WIN" $keys
  quiet >/dev/null
  read -r lo low _ <<<"$(measure $(pids_of linux "") -- $(pids_of linux ""))"
  done_with
  row "idle at the $1: CPU, wake-ups/s" "$wo% $wow/s; wine in all $wa% $waw/s" "$lo% $low/s" ""
}
launch "$WINE $WORK/anchor.exe $WORK/title.dump"
quiet >/dev/null
read -r ao aow aa aaw _ <<<"$(measure $(pids_of wine anchor.exe) -- $(pids_of wine ""))"
done_with
idle "title screen" ""
idle "main menu" "x"
idle "entry line" "x 2"
row "idle, the anchor waiting for a key" "" "" "$ao% $aow/s; wine in all $aa% $aaw/s"

# --- banner: "Press any key....." on row 25 of the resonant frequency topic ---
banner() { # banner CMD OWN-PATTERN: "CPU% wakeups all% allwakeups fps bytes"
  launch "$1"
  wait_text "KVR (Kelvara)"
  tm send-keys -t "$WIN" x 4 1 Enter 1 Enter Enter
  wait_text "key....."
  sleep 1
  if [ "$2" = linux ]; then
    measure $(pids_of linux "") -- $(pids_of linux "")
  else
    measure $(pids_of wine kelvara.exe) -- $(pids_of wine "")
  fi
  done_with
}
read -r wo wow wa waw wfps wbytes <<<"$(banner "$RUN_EXE" wine)"
read -r lo low _ _ lfps lbytes <<<"$(banner "$LINUX" linux)"
row "banner: frames/s" "$wfps" "$lfps" ""
row "banner: bytes per frame" "$wbytes ($(ratio "$wbytes" "$lbytes") Linux)" "$lbytes" ""
row "banner: CPU, wake-ups/s" "$wo% $wow/s; wine in all $wa% $waw/s" "$lo% $low/s" ""
