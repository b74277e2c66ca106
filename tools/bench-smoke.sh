#!/usr/bin/env bash
# Runs a benchmark program once in its quick mode (MIRVO_BENCH_QUICK=1: a few rounds of the same code paths,
# every figure printed, no target judged), as the tests bench_smoke.<name> of the normal test run do:
#
#   tools/bench-smoke.sh build/bench/bench_year_plan
#
# Fails when the program fails (a hung one is ended by its own watchdog, which names the figure it was
# waiting for), or prints no figure: no line with the quick run's verdict, or a figure of no values ("nan",
# "not measured"). Exits 77, the tests' skip status, when the program says it was skipped (the sync
# benchmark without the emulator package, as the backend tests).
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 <benchmark program> [arguments …]" >&2
  exit 2
fi
export MIRVO_BENCH_QUICK=1
output=$(mktemp "${TMPDIR:-/tmp}/mirvo-bench-smoke.XXXXXX")
trap 'rm -f "$output"' EXIT
started=$SECONDS
"$@" | tee "$output"
status=${PIPESTATUS[0]}
name=$(basename "$1")
if [ "$status" -ne 0 ]; then
  echo "bench-smoke: $name ended with status $status" >&2
  exit 1
fi
if grep -q "benchmark skipped" "$output"; then
  exit 77
fi
figures=$(grep -c "(quick run, not judged)" "$output" || true)
if [ "$figures" -eq 0 ]; then
  echo "bench-smoke: $name printed no figure" >&2
  exit 1
fi
if grep -qiw -e nan -e "not measured" "$output"; then
  echo "bench-smoke: $name printed a figure of no values:" >&2
  grep -iw -e nan -e "not measured" "$output" >&2
  exit 1
fi
echo "bench-smoke: $name printed $figures figures in $((SECONDS - started)) s"
