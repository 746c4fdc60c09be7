#!/usr/bin/env bash
# In a terminal that has the progressive keyboard protocol: kitty, on a
# virtual X display (Xvfb), typed into by xdotool as a person would. A Shift
# pressed alone ends the two-second notice early, as on the PC, and at the end
# the terminal is given back: its keyboard flags as they were (none pushed),
# its modes unchanged.
# Needs kitty, Xvfb and xdotool (Debian: apt-get install kitty xvfb xdotool);
# skipped (status 77) where one is missing.
set -u
KELVARA=$(realpath "$1")
skip() {
  echo "SKIPPED: $*"
  exit 77
}
for tool in kitty Xvfb xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (apt-get install kitty xvfb xdotool)"
done
infocmp xterm-kitty >/dev/null 2>&1 || skip "no terminfo entry xterm-kitty (apt-get install kitty-terminfo)"

WORK=$(mktemp -d)
TIMEOUT=${E2E_TIMEOUT:-20}
PASSED=0
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$WORK/screen" ] && sed 's/^/  | /' "$WORK/screen" | grep -v '^  | *$'

  exit 1
}
ok() {
  echo "ok: $*"
  PASSED=$((PASSED + 1))
}
cp "$(dirname "$0")/../../KVR_INFO.DOC" "$WORK/"

# A display of its own: the first free number from 90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display"
end=$((SECONDS + TIMEOUT))
until [ -S "/tmp/.X11-unix/X$display" ]; do
  ((SECONDS < end)) || skip "Xvfb did not start: $(head -c 300 "$WORK/xvfb.log")"
  sleep 0.05
done

# In the window: the modes before and after, kelvara (its pid noted, in the
# foreground), its status, and then the keyboard flags the terminal has: its
# answer to the query, read in raw mode.
cat >"$WORK/inside.sh" <<INSIDE
cd '$WORK'
stty -a >stty.before
sh -c 'echo \$\$ >kelvara.pid; exec "\$0"' '$KELVARA' 2>kelvara.err
echo \$? >kelvara.status
stty -a >stty.after
saved=\$(stty -g)
stty raw -echo
printf '\033[?u'
IFS= read -r -d u reply
stty "\$saved"
printf '%s\n' "\$reply" | od -An -c | tr -s ' ' >flags
echo done >finished
exec sleep 600
INSIDE
HOME="$WORK" LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o allow_remote_control=yes \
  --listen-on "unix:$WORK/kitty.sock" -o remember_window_size=no \
  -o initial_window_width=100c -o initial_window_height=30c \
  bash "$WORK/inside.sh" >"$WORK/kitty.log" 2>&1 &
kitty_pid=$!
pids+=("$kitty_pid")

# The window's text, read through kitty's remote control socket (kitty's own
# "kitty @ get-text" takes most of a second to start; this a hundredth).
# watch.py SOCKET TIMEOUT STEP...: each step "keys KEY..." types keys (xdotool),
# "seen TEXT" waits until the window shows TEXT, "gone TEXT" until it no
# longer does, "time" prints the seconds since the first step; the text is
# left in screen. Status 1 when a wait runs out.
cat >"$WORK/watch.py" <<'PY'
import json, socket, subprocess, sys, time

def text(path):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    cmd = {"cmd": "get-text", "version": [0, 26, 5], "no_response": False,
           "payload": {"extent": "screen", "ansi": False}}
    s.sendall(b"\x1bP@kitty-cmd" + json.dumps(cmd).encode() + b"\x1b\\")
    reply = b""
    while not reply.endswith(b"\x1b\\"):
        chunk = s.recv(65536)
        if not chunk:
            break
        reply += chunk
    s.close()
    return json.loads(reply[len(b"\x1bP@kitty-cmd"):-2]).get("data", "")

path, timeout, steps = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
start = time.monotonic()
shown = ""
for step in steps:
    word, _, rest = step.partition(" ")
    if word == "keys":
        subprocess.run(["xdotool", "key", "--delay", "30"] + rest.split(), check=True)
    elif word == "time":
        print("%.2f" % (time.monotonic() - start))
    else:
        limit = time.monotonic() + timeout
        while True:
            try:
                shown = text(path)
            except OSError:
                shown = ""
            if (rest in shown) == (word == "seen"):
                break
            if time.monotonic() > limit:
                open("screen", "w").write(shown)
                sys.exit(1)
            time.sleep(0.01)
open("screen", "w").write(shown)
PY
watch() { (cd "$WORK" && python3 watch.py "$WORK/kitty.sock" "$TIMEOUT" "$@"); }
wait_for() { watch "seen $1"; }
command -v python3 >/dev/null || skip "python3 is not installed"
if ! wait_for "KVR (Kelvara) v1.01"; then
  # A kitty that could not open its window (no OpenGL on this display) is
  # missing as much as one not installed.
  kill -0 "$kitty_pid" 2>/dev/null || skip "kitty did not start: $(head -c 300 "$WORK/kitty.log")"
  fail "no title screen in kitty: $(head -c 300 "$WORK/kitty.log")"
fi
window=$(xdotool search --pid "$kitty_pid" 2>/dev/null | head -1)
[ -n "$window" ] || fail "no kitty window"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# The parallel solver: a count of 10 is over the maximum, and the notice says
# so for two seconds.
watch "keys space" "seen Exit" "keys 1" "keys 2 Return" "seen What is the Total Source Voltage?" \
  "keys 1 2 Return" "seen How many resistors" || fail "no question of the count"
# The notice once left alone and once with Shift pressed alone as soon as it
# is seen, each timed from the Enter that brings it to when it is seen gone:
# left alone it lasts its two seconds at least (36 ticks, 1.98 s), so a
# Shift that does not end it cannot make it shorter than that.
notice="Nine (9) is the maximum allowable"
alone=$(watch "keys 1 0 Return" "seen $notice" "gone $notice" time) || fail "the notice stayed"
shift=$(watch "keys 1 0 Return" "seen $notice" "keys Shift_L" "gone $notice" time) ||
  fail "the notice stayed the second time"
awk -v a="$alone" -v s="$shift" 'BEGIN { exit !(a >= 1.98 && s < 1.5) }' ||
  fail "the notice went after $shift s with Shift, $alone s alone: Shift did not end it early"
ok "Shift pressed alone ends the two-second notice early ($shift s, $alone s alone)"

# Ended by a signal: the terminal given back.
kill -TERM "$(cat "$WORK/kelvara.pid")"
end=$((SECONDS + TIMEOUT))
until [ -s "$WORK/finished" ]; do
  ((SECONDS < end)) || fail "no end after SIGTERM"
  sleep 0.05
done
[ "$(cat "$WORK/kelvara.status")" = 143 ] || fail "status $(cat "$WORK/kelvara.status"), wanted 143"
diff "$WORK/stty.before" "$WORK/stty.after" >/dev/null || fail "the terminal modes changed"
grep -q '? 0' "$WORK/flags" || fail "the keyboard flags after the run: $(cat "$WORK/flags")"
ok "at the end the terminal is given back: no keyboard flags pushed, its modes as they were"
echo "$PASSED passed, 0 failed"
