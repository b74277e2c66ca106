#!/usr/bin/env bash
# What a build cost, step by step, from ninja's log (build/.ninja_log):
#
#   tools/build-cost.sh [build folder] [count]    e.g. tools/build-cost.sh build 10
#
# Prints the sum of all steps and the <count> most expensive ones (default 10), in seconds. A step's time
# is its wall time; while no more steps run at once than there are free cores, that is its CPU time. A
# step built more than once counts with its last run, so measure a build into an empty folder.
set -euo pipefail
dir=${1:-build}
count=${2:-10}
log="$dir/.ninja_log"
if [ ! -f "$log" ]; then
  echo "No $log: build first (scripts/build.sh)." >&2
  exit 1
fi
if ! [[ "$count" =~ ^[1-9][0-9]*$ ]]; then
  echo "count must be a whole number of at least 1, not '$count'" >&2
  exit 2
fi
awk -F'\t' '!/^#/ { ms[$4] = $2 - $1 }
  END {
    for (o in ms) { total += ms[o]; n++ }
    printf "%d steps, %.0f s in all\n", n, total / 1000
    for (o in ms) printf "%9.1f s  %s\n", ms[o] / 1000, o | "sort -rn | head -n '"$count"'"
  }' "$log"
