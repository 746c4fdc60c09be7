#!/usr/bin/env bash
# Installing into a prefix of one's choice: the program, the help file and the
# manual page land in their places, and the exit item of the installed program
# shows the installed help file when the current directory has none.
source "$(dirname "$0")/lib.sh" "$@"

build=$(dirname "$KELVARA")
prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" 2>&1 || fail "install: $(cat "$WORK/install.log")"
for f in bin/kelvara share/kelvara/KVR_INFO.DOC share/man/man1/kelvara.1; do
  [ -f "$prefix/$f" ] || fail "install: $f missing"
done
cmp -s "$prefix/share/kelvara/KVR_INFO.DOC" "$ROOT/KVR_INFO.DOC" || fail "install: help file differs"
[ "$("$prefix/bin/kelvara" --version)" = "KVR (Kelvara) v1.01" ] || fail "installed --version"
ok "cmake --install --prefix puts bin/kelvara, share/kelvara/KVR_INFO.DOC, share/man/man1/kelvara.1"

# The Debian package holds the same files and its program runs.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$WORK/pkg") >"$WORK/cpack.log" 2>&1 || fail "cpack: $(tail -5 "$WORK/cpack.log")"
  deb=$(ls "$WORK"/pkg/kelvara_*.deb) || fail "cpack made no package"
  dpkg-deb --field "$deb" Depends | grep -q libncursesw6 || fail "package: no dependency on ncursesw"
  dpkg-deb -x "$deb" "$WORK/deb"
  [ -f "$WORK/deb/usr/share/kelvara/KVR_INFO.DOC" ] || fail "package: no help file"
  [ -f "$WORK/deb/usr/share/man/man1/kelvara.1" ] || fail "package: no manual page"
  [ "$("$WORK/deb/usr/bin/kelvara" --version)" = "KVR (Kelvara) v1.01" ] || fail "packaged --version"
  ok "cpack -G DEB: a package with the program, help file and manual page, and it runs"
fi

rm -f "$WORK/KVR_INFO.DOC"
KELVARA="$prefix/bin/kelvara"
start_shell 80 25
run_kelvara
wait_for_text "KVR (Kelvara) v1.01" || fail "installed: no title screen"
tm send-keys -t e2e x 9
wait_for_text "Operator's Notes" || fail "installed: the installed help file was not shown"
ok "with no KVR_INFO.DOC in the current directory the installed one is shown"
finish
