#!/usr/bin/env bash
# Fails, listing the files, when a C++ file in git differs from what clang-format
# makes of it with the committed .clang-format. `bash .ci/check_format.sh --fix`
# formats them in place instead. One clang-format process takes every file.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=${CLANG_FORMAT:-clang-format}
command -v "$fmt" >/dev/null || { echo "check_format: $fmt not found (apt-get install clang-format)" >&2; exit 1; }
mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  "$fmt" -i --style=file "${files[@]}"
  exit
fi
# --dry-run reports each place a file would change as FILE:LINE:COL: error: ...
status=0
report=$("$fmt" --dry-run --Werror --style=file "${files[@]}" 2>&1) || status=$?
[ "$status" -eq 0 ] && { echo "check_format: all ${#files[@]} C++ files formatted"; exit 0; }
mapfile -t bad < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
  <<<"$report" | sort -u)
if [ ${#bad[@]} -eq 0 ]; then
  printf '%s\n' "$report" >&2
  echo "check_format: $fmt failed (exit $status)" >&2
  exit 1
fi
echo "check_format: these files differ from $("$fmt" --version | head -1)'s formatting:" >&2
printf '  %s\n' "${bad[@]}" >&2
echo "run: bash .ci/check_format.sh --fix" >&2
exit 1
