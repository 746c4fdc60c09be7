#!/usr/bin/env bash
# The layer check on small trees of its own: a tree that keeps its table passes;
# each case below changes one thing in a fresh copy and must fail with exactly
# the lines it names (or pass, where it says so).
# Usage: layer_check_test.sh LAYER_CHECK
set -u
check=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The base tree: numbers <- console <- widgets, the curses-free codes and the
# terminal device beside each other, and one program.
base=$work/base
mkdir -p "$base"/src/{numbers,console,widgets,devices/tty_codes,devices/tty} "$base"/tools/run \
  "$base"/tests/unit
cat >"$base/src/layers.md" <<'EOF'
# The layers

| layer | folders | may use |
|---|---|---|
| numbers | src/numbers | |
| console | src/console | numbers |
| widgets | src/widgets | console |
| tty_codes | src/devices/tty_codes | console |
| tty_device | src/devices/tty | tty_codes |

| program | folders | may use |
|---|---|---|
| run | tools/run | console |
EOF
{
  echo "# A project"
  echo
  grep '^|' "$base/src/layers.md" | head -7
  echo
  grep '^|' "$base/src/layers.md" | tail -3
  echo
  echo "More text."
} >"$base/README.md"
printf '#pragma once\n' >"$base/src/numbers/n.h"
printf '#pragma once\n#include "numbers/n.h"\n' >"$base/src/console/screen.h"
# Its own header beside it, and one from src/.
printf '#include "screen.h"\n#include <vector>\n#include "numbers/n.h"\n' >"$base/src/console/screen.cpp"
# Numbers through console: what a layer uses, it may use too.
printf '#pragma once\n#include "console/screen.h"\n#include "numbers/n.h"\n' >"$base/src/widgets/widgets.h"
printf '#pragma once\n#include "console/screen.h"\n' >"$base/src/devices/tty_codes/keys.h"
printf '#include "devices/tty_codes/keys.h"\n' >"$base/src/devices/tty_codes/keys.cpp"
printf '#pragma once\n#include <curses.h>\n#include "devices/tty_codes/keys.h"\n' \
  >"$base/src/devices/tty/tty_impl.h"
printf '#include "console/screen.h"\n' >"$base/tools/run/main.cpp"
# Tests are not layered: any layer they link.
printf '#include "widgets/widgets.h"\n#include "devices/tty/tty_impl.h"\n' >"$base/tests/unit/w_test.cpp"

# expect NAME STATUS [LINE...]: runs the check on the tree $work/NAME; it must
# exit with STATUS and print exactly the given lines (for status 0, one line
# saying the tree keeps the table).
expect() {
  local name=$1 status=$2
  shift 2
  "$check" "$work/$name" >"$work/$name.out" 2>&1
  local got=$?
  local want
  if [ "$status" = 0 ]; then
    want="layer_check: the includes of $(find "$work/$name" -name '*.cpp' -o -name '*.h' | wc -l) files keep src/layers.md"
  else
    want=$(printf '%s\n' "$@")
  fi
  if [ "$got" != "$status" ]; then
    echo "FAIL: $name: status $got, wanted $status; output: $(head -c 400 "$work/$name.out")"
    failures=$((failures + 1))
  elif [ "$(cat "$work/$name.out")" != "$want" ]; then
    echo "FAIL: $name: printed"
    cat "$work/$name.out"
    echo "wanted"
    echo "$want"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

# copy NAME: a fresh copy of the base tree as $work/NAME.
copy() { cp -r "$base" "$work/$1"; }

copy clean
expect clean 0

# A layer including one it may not use: the file, the line and the rule.
copy plain
sed -i '2i #include "widgets/widgets.h"' "$work/plain/src/console/screen.cpp"
expect plain 1 'src/console/screen.cpp:2: console may not include widgets/widgets.h'

# The same through ../: refused as going up, and the rule still named.
copy up
sed -i '2i #include "../widgets/widgets.h"' "$work/up/src/console/screen.cpp"
expect up 1 \
  'src/console/screen.cpp:2: "../widgets/widgets.h" goes up a folder; include it from src/, as "widgets/widgets.h"' \
  'src/console/screen.cpp:2: console may not include widgets/widgets.h'

# Going up is refused even to a header the layer may include, and in the middle
# of a path.
copy up_own
sed -i '1i #include "../console/screen.h"' "$work/up_own/src/console/screen.cpp"
sed -i '1i #include "console/../numbers/n.h"' "$work/up_own/src/widgets/widgets.h"
expect up_own 1 \
  'src/console/screen.cpp:1: "../console/screen.h" goes up a folder; include it from src/, as "console/screen.h"' \
  'src/widgets/widgets.h:1: "console/../numbers/n.h" goes up a folder; include it from src/, as "numbers/n.h"'

# The curses-free codes may not see the terminal device's headers, which
# include curses; a folder's name is matched whole (tty is not tty_codes).
copy tty
printf '#include "devices/tty/tty_impl.h"\n' >>"$work/tty/src/devices/tty_codes/keys.cpp"
expect tty 1 'src/devices/tty_codes/keys.cpp:2: tty_codes may not include devices/tty/tty_impl.h'

# Angle brackets do not get around the table when src/ has the header.
copy angle
sed -i '1i #include <widgets/widgets.h>' "$work/angle/src/console/screen.cpp"
expect angle 1 'src/console/screen.cpp:1: console may not include widgets/widgets.h'

# A program is held to its row as a layer is.
copy program
printf '#include "widgets/widgets.h"\n' >>"$work/program/tools/run/main.cpp"
expect program 1 'tools/run/main.cpp:2: run may not include widgets/widgets.h'

# Tests may include any layer, but not by going up.
copy tests_up
printf '#include "../../src/console/screen.h"\n' >>"$work/tests_up/tests/unit/w_test.cpp"
expect tests_up 1 \
  'tests/unit/w_test.cpp:3: "../../src/console/screen.h" goes up a folder; include it from src/, as "console/screen.h"'

# A file in no row, and an include of a folder in no row.
copy stray
mkdir -p "$work/stray/src/extra"
printf '#pragma once\n' >"$work/stray/src/extra/x.h"
printf '#include "extra/x.h"\n' >>"$work/stray/src/numbers/n.h"
expect stray 1 'src/extra/x.h: in no row of src/layers.md' \
  'src/numbers/n.h:2: extra/x.h is in no row of src/layers.md'

# The table itself: a cycle, a layer used that has no row, a folder not in the
# tree.
copy cycle
sed -i 's/^| numbers | src\/numbers | |$/| numbers | src\/numbers | widgets |/' "$work/cycle/src/layers.md"
expect cycle 1 \
  'src/layers.md:5: numbers may not use itself: numbers -> widgets -> console -> numbers' \
  'src/layers.md:6: console may not use itself: console -> numbers -> widgets -> console' \
  'src/layers.md:7: widgets may not use itself: widgets -> console -> numbers -> widgets'
copy unknown
sed -i 's/^| widgets | src\/widgets | console |$/| widgets | src\/widgets | console entry |/' \
  "$work/unknown/src/layers.md"
sed -i 's/^| run | tools\/run | console |$/| run | tools\/gone | console |/' "$work/unknown/src/layers.md"
expect unknown 1 'src/layers.md:7: widgets uses entry, which has no row' \
  'src/layers.md:13: tools/gone is not in the tree'

# README's copy of the tables: a row changed, a row missing, a table missing.
copy readme_row
sed -i 's/^| console | src\/console | numbers |$/| console | src\/console | numbers widgets |/' \
  "$work/readme_row/README.md"
expect readme_row 1 \
  'README.md:6: differs from src/layers.md:6, which says: | console | src/console | numbers |'
copy readme_short
sed -i '/^| tty_device /d' "$work/readme_short/README.md"
expect readme_short 1 \
  'README.md:9: lacks the row at src/layers.md:9: | tty_device | src/devices/tty | tty_codes |'
copy readme_none
sed -i '/^| program /,/^| run /d' "$work/readme_none/README.md"
expect readme_none 1 'README.md: has no copy of the table at src/layers.md:11'

[ "$failures" = 0 ] || { echo "$failures cases failed"; exit 1; }
