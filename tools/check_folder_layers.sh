#!/bin/bash
# The terminal's folders form layers: a folder may include the folders beneath it and
# never one that includes it back, directly or through others. Reads every source file
# under src/terminal, lists which folder includes which, and fails naming the loop when
# the folders cannot be put in an order.
set -euo pipefail
root=${1:-$(dirname "$0")/../src/terminal}
edges=$(
  for dir in "$root"/*/; do
    folder=$(basename "$dir")
    grep -ho '^#include "terminal/[a-z_]*/' "$dir"*.h "$dir"*.cpp 2>/dev/null |
      sed 's|^#include "terminal/||; s|/$||' | sort -u |
      while read -r used; do
        [ "$used" = "$folder" ] || echo "$folder $used"
      done
  done)
if [ -z "$edges" ]; then
  echo "no includes between folders found under $root" >&2
  exit 1
fi
if ! order=$(tsort <<<"$edges" 2>&1); then
  echo "$order" >&2
  echo "folders of $root include each other (the loop above)" >&2
  exit 1
fi
echo "folders from top to bottom:" $order
