#!/usr/bin/env bash
# Fails, listing the files, when a C++ file in git differs from what clang-format
# makes of it with the committed .clang-format. `bash .ci/check_format.sh --fix`
# formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=${CLANG_FORMAT:-clang-format}
command -v "$fmt" >/dev/null || { echo "check_format: $fmt not found (apt-get install clang-format)" >&2; exit 1; }
bad=()
while IFS= read -r -d '' file; do
  if [ "${1:-}" = --fix ]; then
    "$fmt" -i --style=file "$file"
  elif ! "$fmt" --style=file "$file" | cmp -s - "$file"; then
    bad+=("$file")
  fi
done < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h')
if [ ${#bad[@]} -gt 0 ]; then
  echo "check_format: these files differ from $("$fmt" --version | head -1)'s formatting:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "run: bash .ci/check_format.sh --fix" >&2
  exit 1
fi
echo "check_format: all C++ files formatted"
