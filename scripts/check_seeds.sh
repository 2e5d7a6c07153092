#!/usr/bin/env bash
# Writes the fuzz seeds again with the given fuzz_seeds binary and compares
# every file it writes with the committed one of the same name.
#   scripts/check_seeds.sh <fuzz_seeds> <committed corpus directory>
set -euo pipefail
writer=$1
corpus=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for dir in "$corpus"/*/; do
  mkdir -p "$work/$(basename "$dir")"
done
"$writer" "$work"
status=0
written=0
while IFS= read -r -d '' file; do
  name=${file#"$work"/}
  written=$((written + 1))
  if [ ! -f "$corpus/$name" ]; then
    echo "seed $name is written but not committed" >&2
    status=1
  elif ! cmp -s "$file" "$corpus/$name"; then
    echo "seed $name differs from the committed one:" >&2
    cmp "$file" "$corpus/$name" >&2 || true
    status=1
  fi
done < <(find "$work" -type f -print0)
if [ "$written" -eq 0 ]; then
  echo "no seed was written" >&2
  exit 1
fi
[ "$status" -eq 0 ] && echo "$written seeds written, each as committed"
exit $status
