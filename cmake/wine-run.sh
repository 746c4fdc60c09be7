#!/bin/sh
# wine-run.sh WINE PREFIX PROGRAM [ARGS...]: runs a Windows program under wine
# in the wine prefix PREFIX, which is made at the first run (a few seconds,
# once; runs started meanwhile wait for it). Wine's debug channels are off
# (KELVARA_WINEDEBUG sets them, e.g. err+all, when looking into a failure),
# and neither the .NET nor the HTML runtime is asked for.
#
# wine-run.sh WINE PREFIX --start | --stop: makes the prefix and starts its
# server and services for good, or stops them (and what still runs in the
# prefix): a test run keeps one server from its first program to its last
# (the tests' set-up and clean-up).
#
# Wine's server is started apart, its output in PREFIX.log and staying 10 s
# after its last program: started by the program it would hold the caller's
# output open (a test runner waits for that) and start again for every
# program. The server and the prefix are started and made under a lock: this
# wine keeps the folder of the server's socket in PREFIX/wineserver, written
# by the server that starts first in a new prefix, and servers started side by
# side there each made a folder and a server of their own, the programs
# shared out between them. The server's and wineboot's messages go to
# PREFIX.log; a program that fails while wine wrote there has them shown after
# its own output. Each step of this script that fails says so: none ends the
# run without a word.
wine=$1
prefix=$2
shift 2
case $prefix in
  /*) ;;
  *) prefix=$PWD/$prefix ;;
esac
export WINEPREFIX="$prefix" WINEDEBUG="${KELVARA_WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
server=$(dirname "$wine")/wineserver
[ -x "$server" ] || server=wineserver
log=$prefix.log
say() { echo "wine-run.sh: $*" >&2; }
mkdir -p "$prefix" || { say "cannot make the folder $prefix"; exit 125; }
touch "$log" || { say "cannot write $log"; exit 125; }

# start_server PERSISTENCE: under the lock, the server (kept for PERSISTENCE,
# -p10 or -p for good) and, the first time, the prefix. The prefix is ready
# once wineboot has made it (wine writes its registry files later, when its
# server ends). Wine's services started meanwhile must not inherit the lock.
start_server() {
  (
    flock 9 || { say "cannot lock $prefix.lock"; exit 125; }
    "$server" "$1" </dev/null >>"$log" 2>&1 9>&-
    if [ ! -f "$prefix/.made" ]; then
      if ! "$wine" wineboot --init </dev/null >>"$log" 2>&1 9>&-; then
        say "wineboot could not make the prefix $prefix; wine said:"
        cat "$log" >&2
        exit 125
      fi
      touch "$prefix/.made" || { say "cannot write $prefix/.made"; exit 125; }
    fi
  ) 9>"$prefix.lock" || { say "no server or prefix for $prefix"; exit 125; }
}

case ${1:-} in
  --start)
    : >"$log"
    start_server -p || exit 1
    # Wine's services (services.exe and those it starts) are started by the
    # first program of a server and keep its output open while they run:
    # here, before any test's program, and with their output in the log.
    "$wine" wineboot </dev/null >>"$log" 2>&1 || true
    exit 0
    ;;
  --stop)
    # Ended before the next run starts one.
    "$server" -k </dev/null >>"$log" 2>&1
    "$server" -w </dev/null >>"$log" 2>&1
    # What wine said in the whole run, for the record of the clean-up.
    if [ -s "$log" ]; then
      echo "wine's messages in this run ($log):"
      cat "$log"
    fi
    exit 0
    ;;
esac

start_server -p10 || exit 125
seen=$(wc -c <"$log")
status=0
"$wine" "$@" || status=$?
if [ "$status" != 0 ] && [ "$(wc -c <"$log")" -gt "$seen" ]; then
  echo "wine-run.sh: $1 ended with status $status; wine said meanwhile:" >&2
  tail -c +"$((seen + 1))" "$log" >&2
fi
exit "$status"
