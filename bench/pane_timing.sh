# What the whole-program benchmarks share, sourced after WORK and tm() are set:
# each program runs in a window of a tmux session of the run's own, and every
# chunk of output it writes is timestamped in $WORK/$WIN.chunks.

# Timestamps every chunk of output the pane's program writes.
cat >"$WORK/chunks.pl" <<'PERL'
use Time::HiRes qw(time);
$| = 1;
my ($n, $b) = (0, "");
while (sysread(STDIN, $b, 65536)) { $n += length $b; printf "%.6f %d\n", time, $n; }
PERL

tm new-session -d -s bench -x 80 -y 25 -c "$WORK" "sleep 1000000"
N=0

# launch CMD...: a new 80x25 window that execs CMD once told to; sets WIN and PID.
launch() {
  N=$((N + 1))
  WIN="w$N"
  tm new-window -d -n "$WIN" -c "$WORK" "bash -c 'read -r; echo \$EPOCHREALTIME > $WIN.t0; exec $*'"
  tm pipe-pane -o -t "$WIN" "perl $WORK/chunks.pl > $WORK/$WIN.chunks"
  sleep 0.2
  tm send-keys -t "$WIN" Enter
  PID=$(tm display -p -t "$WIN" '#{pane_pid}')
}

# quiet: waits until the window's program has written nothing for 0.3 s;
# prints the time of its last output.
quiet() {
  local last="" now
  for _ in $(seq 200); do
    sleep 0.3
    now=$(tail -1 "$WORK/$WIN.chunks" 2>/dev/null)
    [ -n "$now" ] && [ "$now" = "$last" ] && break
    last=$now
  done
  echo "${last% *}"
}

# wait_text TEXT: waits until the window shows TEXT.
wait_text() {
  for _ in $(seq "${WAIT_TRIES:-400}"); do
    tm capture-pane -p -t "$WIN" | grep -qF -- "$1" && return 0
    sleep 0.025
  done
  echo "timed out waiting for '$1' in $WIN" >&2
  return 1
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
