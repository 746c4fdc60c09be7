# Shared by the end-to-end tests (sourced, not run): the real kelvara in a
# private tmux server, its screens compared with kelvara-replay's dumps of the
# same keys. Every wait polls the pane until the expected content is there or
# a timeout passes; no fixed sleeps.
#
# Usage in a test: source "$(dirname "$0")/lib.sh" "$@"
#   (args: kelvara, kelvara-replay, and colour_table for check_colours)
#
# A tool a test needs that this machine lacks (tmux, a terminfo entry) skips
# the test with status 77, which CTest reports as skipped, not failed.
set -u

skip() {
  echo "SKIPPED: $*"
  exit 77
}
# need_terminfo NAME: skips the test unless the terminfo entry NAME exists.
need_terminfo() {
  if command -v infocmp >/dev/null; then
    infocmp "$1" >/dev/null 2>&1 || skip "no terminfo entry '$1'"
  else
    tput -T "$1" cols >/dev/null 2>&1 || skip "no terminfo entry '$1' (or no infocmp and tput)"
  fi
}

command -v tmux >/dev/null || skip "tmux is not installed"

KELVARA=$(realpath "$1")
REPLAY=$(realpath "$2")
COLOUR_TABLE=${3:-}
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$E2E_DIR/../.." && pwd)
WORK=$(mktemp -d)
SERVERS=0
SOCK="$WORK/tmux.0"
TIMEOUT=${E2E_TIMEOUT:-15}
PASSED=0
export LC_ALL=C.UTF-8
# The help file shown by the exit item, in the directory kelvara runs in.
cp "$ROOT/KVR_INFO.DOC" "$WORK/"

tm() { tmux -S "$SOCK" -f /dev/null "$@"; }

cleanup() {
  local s
  for s in "$WORK"/tmux.*; do [ -S "$s" ] && tmux -S "$s" kill-server >/dev/null 2>&1; done
  rm -rf "$WORK" 2>/dev/null || { sleep 0.2; rm -rf "$WORK"; }
}
trap cleanup EXIT

# A failure shows the screen of the test's tmux window, when it has one.
fail() {
  echo "FAIL: $*"
  if tm has-session -t e2e 2>/dev/null; then
    echo "--- the screen ---"
    pane
    echo "---"
  fi
  exit 1
}
ok() {
  echo "ok: $*"
  PASSED=$((PASSED + 1))
}
finish() {
  echo "$PASSED passed, 0 failed"
  exit 0
}

# kelvara runs under the TERM tmux gives its panes.
PANE_TERM=$(tmux -S "$WORK/probe" -f /dev/null start-server \; show -gv default-terminal)
[ -n "$PANE_TERM" ] || fail "tmux does not tell its default-terminal"
need_terminfo "$PANE_TERM"

# start_shell WIDTH HEIGHT: a window of that size running a plain bash whose
# prompt is "e2e$ ", in the work directory, on a server of its own.
start_shell() {
  tm kill-server >/dev/null 2>&1
  SERVERS=$((SERVERS + 1))
  SOCK="$WORK/tmux.$SERVERS"
  tm new-session -d -x "$1" -y "$2" -s e2e -c "$WORK" \
    "env -u TMUX PS1='e2e\$ ' HOME='$WORK' bash --norc --noprofile" || fail "tmux did not start"
  tm set -g window-size manual
  wait_for_text 'e2e$' || fail "no shell prompt"
}

# The pane's text, every line as wide as the pane: tmux leaves the cells
# erased at a line's end out of its capture, as it does the trailing blanks.
pane() {
  local w
  w=$(tm display -p -t e2e '#{pane_width}')
  tm capture-pane -p -N -t e2e | perl -CS -ne 'chomp; print $_, " " x ('"$w"' - length), "\n"'
}
# The pane with its colours, one SGR sequence wherever they change.
pane_colours() { tm capture-pane -p -e -N -t e2e; }

# wait_for_text TEXT: polls until the pane shows TEXT.
wait_for_text() {
  local end=$((SECONDS + TIMEOUT))
  while ((SECONDS < end)); do
    pane | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  return 1
}

# run_kelvara [ENV...]: starts kelvara from the shell, which afterwards
# records the exit status and the terminal modes. The modes after the run are
# written aside and renamed into place, and an earlier run's are removed first,
# so that stty_unchanged never reads a file that is still being written.
run_kelvara() {
  tm send-keys -t e2e "rm -f stty.after; stty -a > stty.before; env $* '$KELVARA'; echo \"kelvara exit \$?\"; stty -a > stty.new && mv stty.new stty.after" Enter
}

# kelvara_pid: the pid of the kelvara started from the pane's shell.
kelvara_pid() {
  local shell end
  shell=$(tm display -p -t e2e '#{pane_pid}')
  end=$((SECONDS + TIMEOUT))
  while ((SECONDS < end)); do
    local pid
    pid=$(ps -o pid= --ppid "$shell" | tr -d ' ' | head -1)
    [ -n "$pid" ] && echo "$pid" && return 0
    sleep 0.05
  done
  return 1
}

# replay NAME LINES...: runs a script through kelvara-replay, output in $WORK/NAME.out.
replay() {
  local name=$1
  shift
  printf '%s\n' "$@" >"$WORK/$name.script"
  (cd "$WORK" && "$REPLAY" "$name.script") >"$WORK/$name.out"
}

# The 80x25 screen within the pane, which is centred in a larger one.
crop() {
  local size w h top left
  size=$(tm display -p -t e2e '#{pane_width} #{pane_height}')
  w=${size% *}
  h=${size#* }
  top=$(((h - 25) / 2))
  left=$(((w - 80) / 2))
  sed -n "$((top + 1)),$((top + 25))p" | sed -E "s/^.{$left}//; s/^(.{80}).*/\1/"
}

# wait_for_screen FILE [ROW]: polls until the pane's 80x25 screen equals the
# first 25 lines of FILE (a replay dump), ROW (1-based) left out of the match
# when given (a running banner). Prints the difference on failure.
wait_for_screen() {
  local file=$1 skip=${2:-0} end=$((SECONDS + TIMEOUT))
  head -25 "$file" | awk -v s="$skip" 'NR != s' >"$WORK/want"
  while ((SECONDS < end)); do
    pane | crop | awk -v s="$skip" 'NR != s' >"$WORK/got"
    cmp -s "$WORK/want" "$WORK/got" && return 0
    sleep 0.05
  done
  diff "$WORK/want" "$WORK/got" | head -20
  return 1
}

# stty_unchanged: the terminal modes after the run equal those before it.
stty_unchanged() {
  local end=$((SECONDS + TIMEOUT))
  while ((SECONDS < end)); do
    [ -s "$WORK/stty.after" ] && break
    sleep 0.05
  done
  diff "$WORK/stty.before" "$WORK/stty.after"
}

# distinct_cells DUMP: ROW:COL of one cell of every attribute byte on the
# screen of a "dump attrs": the first that shows a glyph, else the first blank
# with a glyph after it on its row (blanks at a line's end may go uncaptured).
distinct_cells() {
  perl -CS -e '
    open(my $d, "<:encoding(UTF-8)", $ARGV[0]) or die; my @l = <$d>; chomp @l;
    my (%glyph, %inner, %any, @order);
    for my $r (1 .. 25) {
      my $t = $l[$r - 1]; my $last = -1;
      for my $c (1 .. 80) { $last = $c if substr($t, $c - 1, 1) ne " "; }
      for my $c (1 .. 80) {
        my $a = substr($l[24 + $r], 2 * ($c - 1), 2);
        push @order, $a unless exists $any{$a};
        $any{$a} //= "$r:$c";
        if (substr($t, $c - 1, 1) ne " ") { $glyph{$a} //= "$r:$c"; }
        elsif ($c < $last) { $inner{$a} //= "$r:$c"; }
      }
    }
    print join(" ", map { $glyph{$_} // $inner{$_} // $any{$_} } @order), "\n";
  ' "$1"
}

# check_colours DUMP COLOURS_MODE CELLS...: the cells' colours in the pane
# (capture-pane -e) against the PC attribute bytes of a "dump attrs" (DUMP
# holds its 25 text lines and 25 attribute lines). COLOURS_MODE says how the
# PC colours show: rgb (the PC palette in 24-bit colour), 256 (the nearest
# fixed entries 16-255), 16 (the terminal's bright colours) or 8 (bold for
# bright); the colours of each mode are those colour_table prints, the
# device's own. CELLS are ROW:COL pairs, 1-based on the 80x25 screen. A blank
# cell shows only its background, so only that is compared; a blank cell that
# the capture leaves out (erased to the line's end: tmux does not capture
# those) is passed over.
check_colours() {
  local attrs=$1 mode=$2
  shift 2
  [ -n "$COLOUR_TABLE" ] || fail "check_colours: no colour_table given to the test"
  "$COLOUR_TABLE" >"$WORK/colour_table" || fail "colour_table failed"
  pane_colours >"$WORK/colours"
  local size w h
  size=$(tm display -p -t e2e '#{pane_width} #{pane_height}')
  w=${size% *}
  h=${size#* }
  perl -CS -Mutf8 -e '
    my ($attrs, $colours, $table, $mode, $top, $left, @cells) = @ARGV;
    open(my $a, "<:encoding(UTF-8)", $attrs) or die; my @dl = <$a>; chomp @dl;
    my @tl = @dl[0 .. 24]; my @al = @dl[25 .. 49];
    open(my $c, "<:encoding(UTF-8)", $colours) or die; my @cl = <$c>; chomp @cl;
    # The terminal colour (and bold) of each PC colour in this mode.
    my (%fg, %bold, %bg);
    open(my $t, "<", $table) or die;
    while (<$t>) {
      my ($m, $kind, $pc, $value, $b) = split;
      next unless $m eq $mode;
      if ($kind eq "fg") { $fg{$pc} = $value; $bold{$pc} = $b; } else { $bg{$pc} = $value; }
    }
    die "colour_table has no mode $mode\n" unless %fg && %bg;
    my $bad = 0;
    for my $cell (@cells) {
      my ($row, $col) = split /:/, $cell;
      my $byte = hex(substr($al[$row - 1], 2 * ($col - 1), 2));
      my $blank = substr($tl[$row - 1], $col - 1, 1) eq " ";
      # The PC attribute byte: blink, background, foreground.
      my ($f, $b, $blink) = ($byte & 15, ($byte >> 4) & 7, $byte >> 7);
      my %want = (fg => $fg{$f}, bg => $bg{$b}, bold => $bold{$f}, blink => $blink);
      # Walk the pane to the cell, following the SGR sequences; capture-pane
      # carries the attributes from one line on to the next.
      my %got = (fg => -1, bg => -1, bold => 0, blink => 0);
      my $sgr = sub {
        my @p = split /;/, ($_[0] eq "" ? "0" : $_[0]);
        while (@p) {
          my $n = shift @p;
          if ($n == 0) { %got = (fg => -1, bg => -1, bold => 0, blink => 0); }
          elsif ($n == 1) { $got{bold} = 1; } elsif ($n == 22) { $got{bold} = 0; }
          elsif ($n == 5) { $got{blink} = 1; } elsif ($n == 25) { $got{blink} = 0; }
          elsif ($n >= 30 && $n <= 37) { $got{fg} = $n - 30; } elsif ($n == 39) { $got{fg} = -1; }
          elsif ($n >= 40 && $n <= 47) { $got{bg} = $n - 40; } elsif ($n == 49) { $got{bg} = -1; }
          elsif ($n >= 90 && $n <= 97) { $got{fg} = $n - 82; }
          elsif ($n >= 100 && $n <= 107) { $got{bg} = $n - 92; }
          elsif ($n == 38 || $n == 48) {
            my $kind = shift @p; my $v;
            if ($kind == 2) { $v = sprintf "#%02x%02x%02x", splice(@p, 0, 3); } else { $v = shift @p; }
            $got{$n == 38 ? "fg" : "bg"} = $v;
          }
        }
      };
      for my $i (0 .. $top + $row - 2) { my $l = $cl[$i]; $sgr->($1) while $l =~ /\e\[([0-9;]*)m/g; }
      my $line = $cl[$top + $row - 1]; my $x = 0; my $target = $left + $col - 1;
      my $reached = 0;
      while (length $line) {
        if ($line =~ s/^\e\[([0-9;]*)m//) { $sgr->($1); next; }
        if ($x == $target) { $reached = 1; last; }
        $line =~ s/^.//s; $x++;
      }
      next if !$reached && $blank;
      my @k = $blank ? qw(bg) : qw(fg bg bold blink);
      if (!$reached || grep { $got{$_} ne $want{$_} } @k) {
        printf "cell %s: PC attribute %02X wants %s, pane has %s\n", $cell, $byte,
          join(" ", map { "$_ $want{$_}" } @k), $reached ? join(" ", map { "$_ $got{$_}" } @k) : "nothing";
        $bad = 1;
      }
    }
    exit $bad;
' "$attrs" "$WORK/colours" "$WORK/colour_table" "$mode" $(((h - 25) / 2)) $(((w - 80) / 2)) "$@"
}
