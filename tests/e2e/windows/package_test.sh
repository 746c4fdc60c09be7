#!/usr/bin/env bash
# The Windows release archive and programs: cpack -G ZIP makes
# kelvara-VERSION-win64.zip holding kelvara.exe, KVR_INFO.DOC and README.txt
# with DOS line ends (CR LF, no line feed alone), LICENCES.txt and the licence
# texts it names; and every program of the build imports Windows' own DLLs
# only, no C++ runtime, libgcc or threads DLL. The archive's kelvara.exe has
# its icon and version information (RESOURCES_TEST reads them back).
# Usage: package_test.sh BUILD_DIR VERSION OBJDUMP RESOURCES_TEST PROGRAM.exe...
set -u
build=$1
version=$2
objdump=$3
resources_test=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
command -v unzip >/dev/null || { echo "SKIPPED: unzip is not installed"; exit 77; }

for program in "$@"; do
  dlls=$("$objdump" -p "$program" | awk '/DLL Name:/ { print toupper($3) }' | sort -u | tr '\n' ' ')
  for dll in $dlls; do
    case $dll in
      KERNEL32.DLL | MSVCRT.DLL | USER32.DLL | ADVAPI32.DLL | WINMM.DLL) ;;
      *) fail "$(basename "$program") imports $dll (imports: $dlls)" ;;
    esac
  done
  "$objdump" -p "$program" | grep -q "Subsystem.*(Windows CUI)" ||
    fail "$(basename "$program") is not a console program"
  echo "ok: $(basename "$program"): a console program importing $dlls"
done

name=kelvara-$version-win64
(cd "$work" && cpack -G ZIP --config "$build/CPackConfig.cmake" >cpack.log 2>&1) ||
  fail "cpack: $(tail -5 "$work/cpack.log")"
[ -f "$work/$name.zip" ] || fail "no $name.zip: $(ls "$work")"
unzip -q "$work/$name.zip" -d "$work/unpacked" || fail "the archive does not unpack"
root=$work/unpacked/$name
for file in kelvara.exe KVR_INFO.DOC README.txt LICENCES.txt licences/gcc-runtime.txt \
  licences/mingw-w64.txt licences/GPL-3.txt; do
  [ -s "$root/$file" ] || fail "$name.zip lacks $file"
done
for file in KVR_INFO.DOC README.txt LICENCES.txt; do
  lines=$(grep -c '' "$root/$file")
  crlf=$(grep -c $'\r$' "$root/$file")
  # A DOS text file may end in Ctrl+Z after its last line end.
  last=$(tail -c 1 "$root/$file" | od -An -c | tr -d ' ')
  [ "$last" = 032 ] && lines=$((lines - 1))
  [ "$lines" -gt 0 ] && [ "$crlf" = "$lines" ] ||
    fail "$file: $crlf of $lines lines end in CR LF"
done
grep -q "kelvara.exe" "$root/README.txt" || fail "README.txt does not say how to start it"
grep -q "Windows Terminal" "$root/README.txt" || fail "README.txt says nothing of Windows Terminal"
for said in 'Extract the whole zip' '.\kelvara' '--help' '/?' '--version' 'Run anyway' 'Num Lock'; do
  grep -qF -- "$said" "$root/README.txt" || fail "README.txt does not say '$said'"
done
cmp -s <(tr -d '\r' <"$root/KVR_INFO.DOC") <(tr -d '\r' <"$(dirname "$0")/../../../KVR_INFO.DOC") ||
  fail "KVR_INFO.DOC in the archive is not the help file"
out=$(cd "$root" && "$resources_test" kelvara.exe "$version" 2>&1) ||
  fail "the archive's kelvara.exe lacks its resources: $out"
echo "ok: the archive's kelvara.exe has its icon and version information"
echo "ok: $name.zip: $(cd "$root" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')"
