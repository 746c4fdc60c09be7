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
# The manual page names the help file where this install put it.
grep -qF "$prefix/share/kelvara/KVR_INFO.DOC" "$prefix/share/man/man1/kelvara.1" ||
  fail "install: the manual page does not name $prefix/share/kelvara/KVR_INFO.DOC"
grep -q 'PREFIX\|@KELVARA' "$prefix/share/man/man1/kelvara.1" && fail "install: a placeholder in the manual page"
ok "the installed manual page names the installed help file"

# The program links terminfo alone where the system has it apart from curses.
needed=$(objdump -p "$KELVARA" | awk '$1 == "NEEDED" && $2 ~ /^lib(tinfo|ncursesw?)\.so\./ {print $2}')
[ -n "$needed" ] || fail "the program links no terminal library"
if command -v pkg-config >/dev/null && pkg-config --exists tinfo; then
  grep -q '^libtinfo\.so\.' <<<"$needed" && ! grep -q ncurses <<<"$needed" ||
    fail "the program links $needed, not libtinfo alone"
  ok "the program links libtinfo alone, no curses library"
fi

# The Debian package holds the same files and its program runs.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$WORK/pkg") >"$WORK/cpack.log" 2>&1 || fail "cpack: $(tail -5 "$WORK/cpack.log")"
  deb=$(ls "$WORK"/pkg/kelvara_*.deb) || fail "cpack made no package"
  # It depends on the package of every terminal library the program links
  # (libtinfo.so.6: libtinfo6), and on no curses library it does not link.
  depends=$(dpkg-deb --field "$deb" Depends)
  for lib in $needed; do
    pkg=$(sed -E 's/\.so\.([0-9]+)$/\1/' <<<"$lib")
    grep -qE "(^|[ ,])$pkg([ ,(]|$)" <<<"$depends" || fail "package: no dependency on $pkg ($lib): $depends"
  done
  for pkg in $(grep -oE 'lib(ncursesw|tinfo)[0-9]+' <<<"$depends"); do
    grep -qx "${pkg%[0-9]*}.so.${pkg##*[!0-9]}" <<<"$needed" ||
      fail "package: depends on $pkg, which the program does not link ($needed)"
  done
  dpkg-deb -x "$deb" "$WORK/deb"
  [ -f "$WORK/deb/usr/share/kelvara/KVR_INFO.DOC" ] || fail "package: no help file"
  [ -f "$WORK/deb/usr/share/man/man1/kelvara.1" ] || fail "package: no manual page"
  grep -qF "/usr/share/kelvara/KVR_INFO.DOC" "$WORK/deb/usr/share/man/man1/kelvara.1" ||
    fail "package: the manual page does not name /usr/share/kelvara/KVR_INFO.DOC"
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
