#!/usr/bin/env bash
# Every file of the built page together stays within the page's budget:
# 600 KB as they are and 200 KB compressed with gzip -9, each file on its own
# as a server would send it (1 KB = 1000 bytes). Each FILE, a file the service
# worker keeps (a path under PAGE_DIR), is there: one missing would leave the
# service worker with no offline copy at all.
# Usage: budget.sh PAGE_DIR [FILE...]
set -eu
dir=$1
shift
raw=0
packed=0
count=0
while IFS= read -r -d '' file; do
  raw=$((raw + $(stat -c %s "$file")))
  packed=$((packed + $(gzip -9 -c "$file" | wc -c)))
  count=$((count + 1))
done < <(find "$dir" -type f -print0)
missing=0
for file in "$@"; do
  [ -f "$dir/$file" ] || { echo "kept by the service worker but not in the page: $file"; missing=1; }
done
echo "page: $count files, $raw bytes, $packed bytes gzipped"
[ "$count" -ge 10 ] || { echo "too few files in $dir: not a built page"; exit 1; }
[ "$raw" -le 600000 ] || { echo "over the budget of 600 KB"; exit 1; }
[ "$packed" -le 200000 ] || { echo "over the budget of 200 KB gzipped"; exit 1; }
[ "$missing" -eq 0 ]
