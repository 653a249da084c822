#!/usr/bin/env bash
# Prove that a change to the filter keeps its output byte for byte:
#
#   bench/compare.sh --runs 1 --doc - --save /tmp/before   # on the old code
#   bench/compare.sh --runs 1 --doc - --save /tmp/after    # on the new code
#   bench/same_output.sh /tmp/before /tmp/after
#
# Printer streams must be equal byte for byte; traces too, once the memory
# addresses they show (which change from run to run) are masked.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BEFORE_DIR AFTER_DIR" >&2; exit 2; }
mask() { sed -E 's/(pData|info):(0x[0-9a-f]+|-?[0-9]+)/\1:ADDR/g' "$1"; }
status=0 files=0
for a in "$1"/*; do
  f=$(basename "$a")
  b="$2/$f"
  files=$((files + 1))
  if [ ! -f "$b" ]; then
    echo "missing in $2: $f"; status=1
  elif [[ "$f" == *.trace ]]; then
    cmp -s <(mask "$a") <(mask "$b") || { echo "trace differs: $f"; status=1; }
  else
    cmp -s "$a" "$b" || { echo "printer stream differs: $f"; status=1; }
  fi
done
[ "$(ls "$1" | wc -l)" -eq "$(ls "$2" | wc -l)" ] || { echo "the two runs saved different files"; status=1; }
[ $status -eq 0 ] && echo "same output: $files files"
exit $status
