#!/usr/bin/env bash
# Terminal figures of the real kelvara, measured in tmux, each printed beside
# its anchor from the same run:
#   - idle at the title screen, the main menu and an entry line: CPU and
#     wake-ups (context switches) over SECONDS, beside `dialog --menu` and a
#     minimal ncurses program waiting in getch;
#   - a running banner: CPU, wake-ups and frames, beside a minimal ncurses
#     program rotating a 20-character text ten times a second;
#   - bytes written per banner frame, beside the least a frame can take (one
#     cursor move and the changed cells) and beside the ncurses anchor;
#   - exec to the first full frame and peak memory (VmHWM), beside the anchor
#     drawing the same title screen (from a kelvara-replay dump);
#   - the bytes of a full redraw (at a SIGWINCH) of the title and the main
#     menu in each colour mode, beside the minimal encoder (encode.c) and the
#     ncurses anchor drawing the same cells in the same colours;
#   - the instructions per banner frame (valgrind's callgrind, counters zeroed
#     at the start of the window), beside the ncurses banner.
# Not a test: it prints figures (see README.md beside it).
#
# Usage: bench/terminal/run.sh [KELVARA] [SECONDS]   (kelvara-replay is taken
# from beside KELVARA; STARTS=N sets the number of start-ups timed)
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
KELVARA=$(realpath "${1:-$ROOT/build/kelvara}")
REPLAY=$(dirname "$KELVARA")/kelvara-replay
SECS=${2:-10}
STARTS=${STARTS:-9}
export LC_ALL=C.UTF-8
command -v tmux >/dev/null || {
  echo "tmux is needed"
  exit 1
}
WORK=$(mktemp -d)
SOCK="$WORK/tmux"
tm() { tmux -S "$SOCK" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$WORK"' EXIT

cc -O2 -o "$WORK/anchor" "$HERE/anchor.c" $(pkg-config --cflags --libs ncursesw) || exit 1
cc -O2 -o "$WORK/encode" "$HERE/encode.c" || exit 1
cp "$ROOT/KVR_INFO.DOC" "$WORK/"
TITLE=""
if [ -x "$REPLAY" ]; then
  echo "dump attrs" >"$WORK/title.script"
  (cd "$WORK" && "$REPLAY" title.script >title.dump) && TITLE="$WORK/title.dump"
  printf 'text x\ndump attrs\n' >"$WORK/menu.script"
  (cd "$WORK" && "$REPLAY" menu.script >menu.dump)
fi
. "$HERE/../pane_timing.sh"
tm set -g default-size 80x25
# done_with: ends the window's program and the window.
done_with() {
  kill -TERM "$PID" 2>/dev/null
  tm kill-window -t "$WIN" 2>/dev/null
}

# sample: CPU time (ns, from schedstat) and context switches of $PID.
sample() {
  local ticks switches
  ticks=$(cut -d' ' -f1 "/proc/$PID/schedstat")
  switches=$(awk '/ctxt_switches/ { s += $2 } END { print s }' "/proc/$PID/status")
  echo "$ticks $switches"
}

# measure: over SECS, "CPU% wake-ups/s frames/s bytes/frame"; frames are the
# bursts of output the terminal received (writes less than 20 ms apart).
measure() {
  local a b t0 t1
  a=($(sample))
  t0=$EPOCHREALTIME
  sleep "$SECS"
  t1=$EPOCHREALTIME
  b=($(sample))
  awk -v t=$((b[0] - a[0])) -v s=$((b[1] - a[1])) -v secs="$SECS" \
    -v t0="$t0" -v t1="$t1" '
    $1 >= t0 && $1 <= t1 {
      if (!started) { started = 1; first = prev } 
      if (last == "" || $1 - last > 0.02) frames++
      last = $1; bytes = $2 - first
    }
    { prev = $2 }
    END {
      printf "%.3f %.1f %.1f %s\n", 100 * t / 1e9 / secs, s / secs, frames / secs,
        (frames ? sprintf("%.1f", bytes / frames) : "-")
    }' "$WORK/$WIN.chunks"
}

row() { printf '%-40s %-24s %-30s %s\n' "$@"; }

echo "kelvara: $KELVARA"
echo "tmux $(tmux -V | cut -d' ' -f2), TERM $(tm show -gv default-terminal), windows of $SECS s"
echo
row "figure" "kelvara" "anchor" "target"

# --- idle ---
if command -v dialog >/dev/null; then
  launch dialog --menu Pick 20 60 10 1 one 2 two 3 three
  sleep 0.5
  quiet >/dev/null
  read -r cpu wake _ <<<"$(measure)"
  done_with
  anchor_idle="$cpu% $wake/s (dialog --menu)"
else
  anchor_idle="(dialog not installed)"
fi
launch "$WORK/anchor" idle
quiet >/dev/null
read -r cpu wake _ <<<"$(measure)"
done_with
for stage in "title screen|" "main menu|x" "entry line|x 2"; do
  label=${stage%|*}
  keys=${stage#*|}
  launch "$KELVARA"
  wait_text "KVR (Kelvara)"
  # shellcheck disable=SC2086
  [ -n "$keys" ] && tm send-keys -t "$WIN" $keys
  quiet >/dev/null
  read -r kcpu kwake _ <<<"$(measure)"
  done_with
  row "idle at the $label" "$kcpu% $kwake wake-ups/s" "$anchor_idle" "0.0%, 0 wake-ups"
done
row "idle, ncurses waiting in getch" "" "$cpu% $wake wake-ups/s" ""

# --- banner: "Press any key....." on row 25 of the resonant frequency topic ---
launch "$KELVARA"
wait_text "KVR (Kelvara)"
tm send-keys -t "$WIN" x 4 1 Enter 1 Enter Enter
wait_text "key....."
sleep 1
read -r kcpu kwake kfps kbytes <<<"$(measure)"
banner=$(tm capture-pane -p -t "$WIN" | sed -n 25p)
done_with
launch "$WORK/anchor" banner $TITLE
sleep 1
read -r acpu awake afps abytes <<<"$(measure)"
done_with
row "banner: CPU" "$kcpu%" "$acpu%" "<= anchor"
row "banner: wake-ups/s, frames/s" "$kwake, $kfps" "$awake, $afps" ""
# The least a frame takes: one cursor move to row 25, column 30 (8 bytes) and
# the cells that differ from the previous frame: rotating the text left changes
# every cell whose right neighbour differs from it.
least=$(perl -CS -e '
  my $t = substr($ARGV[0], 29, 20); my $n = 0;
  for my $i (0 .. 19) { $n++ if substr($t, $i, 1) ne substr($t, ($i + 1) % 20, 1) }
  print 8 + $n' "$banner")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row "banner: bytes per frame (least $least)" "$kbytes ($(ratio "$kbytes" "$least")x least)" \
  "$abytes ($(ratio "$abytes" "$least")x least)" "<= 1.5x least"

# --- start-up and memory ---
startup() { # startup FILE CMD...: appends "ms-to-first-frame peak-kB" to FILE
  local file=$1 t1 t0 hwm
  shift
  launch "$@"
  t1=$(quiet)
  t0=$(cat "$WORK/$WIN.t0")
  hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$PID/status")
  awk -v a="$t1" -v b="$t0" -v m="$hwm" 'BEGIN { printf "%.2f %s\n", (a - b) * 1000, m }' >>"$file"
  done_with
}
for _ in $(seq "$STARTS"); do
  startup "$WORK/k.start" "$KELVARA"
  startup "$WORK/a.start" "$WORK/anchor" idle $TITLE
done
kms=$(cut -d' ' -f1 "$WORK/k.start" | median)
ams=$(cut -d' ' -f1 "$WORK/a.start" | median)
kmem=$(cut -d' ' -f2 "$WORK/k.start" | median)
amem=$(cut -d' ' -f2 "$WORK/a.start" | median)
row "exec to first full frame (median of $STARTS)" "$kms ms ($(ratio "$kms" "$ams")x)" "$ams ms" "<= 1.5x anchor"
row "peak memory (VmHWM)" "$kmem kB ($(ratio "$kmem" "$amem")x)" "$amem kB" "<= 1.5x anchor"

# --- full redraws: bytes beside the minimal encoder and ncurses ---
# bytes_now: the bytes the window's program has written so far.
bytes_now() { tail -1 "$WORK/$WIN.chunks" 2>/dev/null | cut -d' ' -f2; }
# redraw: the bytes of the frame the window's program draws whole at a SIGWINCH.
redraw() {
  local before
  quiet >/dev/null
  before=$(bytes_now)
  kill -WINCH "$PID"
  sleep 0.2
  quiet >/dev/null
  echo $(($(bytes_now) - before))
}
echo
row "full redraw (bytes)" "kelvara" "minimal encoder; ncurses" "<= 1.15x encoder, <= ncurses"
for m in "256|tmux-256color (256)|" "16|KELVARA_COLOURS=terminal (16)|KELVARA_COLOURS=terminal" \
  "rgb|COLORTERM=truecolor (24-bit)|COLORTERM=truecolor"; do
  IFS='|' read -r mode label envs <<<"$m"
  launch env $envs "$KELVARA"
  wait_text "KVR (Kelvara)"
  first=$(quiet >/dev/null; bytes_now)
  ktitle=$(redraw)
  tm send-keys -t "$WIN" x
  wait_text "MAIN Selection"
  kmenu=$(redraw)
  done_with
  etitle=$("$WORK/encode" "$WORK/title.dump" "$mode")
  emenu=$("$WORK/encode" "$WORK/menu.dump" "$mode")
  atitle="-" amenu="-" afirst="-"
  if [ "$mode" != rgb ]; then
    launch env ANCHOR_COLOURS=$mode "$WORK/anchor" idle "$WORK/title.dump"
    afirst=$(quiet >/dev/null; bytes_now)
    atitle=$(redraw)
    done_with
    launch env ANCHOR_COLOURS=$mode "$WORK/anchor" idle "$WORK/menu.dump"
    amenu=$(redraw)
    done_with
  fi
  vs() { [ "$2" = - ] && echo "-" || echo "$(ratio "$1" "$2")x"; }
  row "  main menu, $label" "$kmenu ($(ratio "$kmenu" "$emenu")x enc, $(vs "$kmenu" "$amenu") nc)" "$emenu; $amenu" ""
  row "  title, $label" "$ktitle ($(ratio "$ktitle" "$etitle")x enc, $(vs "$ktitle" "$atitle") nc)" "$etitle; $atitle" ""
  row "  title's first frame from exec, $label" "$first ($(vs "$first" "$afirst") nc)" "-; $afirst" ""
done

# --- instructions per banner frame (callgrind) ---
if command -v valgrind >/dev/null && command -v callgrind_control >/dev/null; then
  # instructions OUT: the instructions of the window's program (under
  # callgrind, out file OUT) over SECS, and its frames: "Ir frames".
  instructions() {
    local out=$1 t0 t1 frames
    callgrind_control -z "$PID" >/dev/null 2>&1
    t0=$EPOCHREALTIME
    sleep "$SECS"
    t1=$EPOCHREALTIME
    callgrind_control -d "$PID" >/dev/null 2>&1
    frames=$(awk -v t0="$t0" -v t1="$t1" '$1 >= t0 && $1 <= t1 { if (last == "" || $1 - last > 0.02) f++; last = $1 } END { print f + 0 }' "$WORK/$WIN.chunks")
    sleep 0.5
    local dump
    dump=$(ls -t "$out"* | head -1)
    echo "$(awk '/^(summary|totals):/ { print $2; exit }' "$dump") $frames"
  }
  CG="valgrind --tool=callgrind --callgrind-out-file"
  launch $CG="$WORK/k.cg" "$KELVARA"
  WAIT_TRIES=2000 wait_text "KVR (Kelvara)"
  tm send-keys -t "$WIN" x 4 1 Enter 1 Enter Enter
  WAIT_TRIES=2000 wait_text "key....."
  sleep 2
  read -r kir kfr <<<"$(instructions "$WORK/k.cg")"
  done_with
  launch $CG="$WORK/a.cg" "$WORK/anchor" banner $TITLE
  sleep 3
  read -r air afr <<<"$(instructions "$WORK/a.cg")"
  done_with
  kpf=$(awk -v a="$kir" -v f="$kfr" 'BEGIN { printf "%.0f", a / f }')
  apf=$(awk -v a="$air" -v f="$afr" 'BEGIN { printf "%.0f", a / f }')
  echo
  row "banner: instructions per frame" "$kpf ($(ratio "$kpf" "$apf")x, $kfr frames)" "$apf ($afr frames)" "<= 0.5x anchor"
else
  row "banner: instructions per frame" "(valgrind not installed)" "" ""
fi
