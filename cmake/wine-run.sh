#!/bin/sh
# wine-run.sh WINE PREFIX PROGRAM [ARGS...]: runs a Windows program under wine
# in the wine prefix PREFIX, which is made at the first run (a few seconds,
# once; runs started meanwhile wait for it). Wine's own messages are off, and
# neither the .NET nor the HTML runtime is asked for.
#
# Wine's server is started apart, its output nowhere and staying 10 s after
# its last program: started by the program it would hold the caller's output
# open (a test runner waits for that) and start again for every program.
set -e
wine=$1
prefix=$2
shift 2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
server=$(dirname "$wine")/wineserver
[ -x "$server" ] || server=wineserver
mkdir -p "$prefix"
"$server" -p10 </dev/null >/dev/null 2>&1 || true
# The prefix is ready once wineboot has made it (wine writes its registry
# files later, when its server ends). Wine's services started meanwhile must
# not inherit the lock.
if [ ! -f "$prefix/.made" ]; then
  (
    flock 9
    if [ ! -f "$prefix/.made" ]; then
      "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&- || true
      touch "$prefix/.made"
    fi
  ) 9>"$prefix.lock"
fi
exec "$wine" "$@"
