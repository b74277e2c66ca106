#!/usr/bin/env bash
# Builds the libFuzzer programs with clang 14 (in build-fuzz/, instrumented with ASan and UBSan) and
# runs one of them for a while:
#
#   scripts/fuzz.sh <name> [seconds]    e.g. scripts/fuzz.sh json 300 (default 60 seconds)
#   scripts/fuzz.sh --list              the names (tests/fuzz/<name>_fuzz.cpp)
#
# Inputs that reach new code collect in build-fuzz/corpus/<name>/ (the seeds in tests/fuzz/corpus/<name>/
# are read, never changed). A finding (crash-*, leak-*, timeout-*, oom-*) lands in
# build-fuzz/findings/<name>/ and ends the run with an error; once fixed, copy it into the seed corpus so
# that the normal test run replays it for good. MIRVO_JOBS limits the parallel compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

names=$(ls tests/fuzz/*_fuzz.cpp | sed 's|.*/||; s|_fuzz\.cpp$||')
# The longest input libFuzzer makes for each target (its default stops at 4,096 bytes): as long as the
# target reads, or a little longer where the reader itself refuses longer texts, so the refusal is tried too.
declare -A max_len=(
  [account_answer]=$((64 * 1024))    # the target skips longer answers
  [backup]=$((256 * 1024))           # the target skips longer files
  [curriculum]=$((64 * 1024))        # the target skips longer files
  [date_time]=256                    # the target skips longer texts
  [firestore_answer]=$((256 * 1024)) # a page of documents
  [json]=$((64 * 1024 + 64))         # the parser's limit here is 64 KiB
  [links]=4096                       # the target skips longer link targets
  [loopback_request]=$((32 * 1024))  # the target skips longer requests; the reader takes heads up to 8 KiB
  [rich_text]=$((64 * 1024))         # the target skips longer texts
  [rich_text_bridge]=$((64 * 1024))  # the target skips longer texts
  [table_codecs]=$((64 * 1024))      # the target skips longer rows
  [update_manifest]=$((64 * 1024))   # the target skips longer manifests
  [uwp_import]=$((256 * 1024))       # one of the old app's files
  [year_plan_exchange]=$((64 * 1024)) # the target skips longer files
  [year_plan_import]=$((256 * 1024)) # a year-plan file
)
if [ "${1:-}" = "--list" ]; then
  echo "$names"
  exit 0
fi
name=${1:-}
seconds=${2:-60}
if [ -z "$name" ] || ! grep -qx "$name" <<<"$names"; then
  echo "usage: scripts/fuzz.sh <name> [seconds]; names: $(echo $names)" >&2
  exit 2
fi
if [ -z "${max_len[$name]:-}" ]; then
  echo "scripts/fuzz.sh gives no input length for $name: add it to max_len" >&2
  exit 2
fi
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "seconds must be a whole number of at least 1, not '$seconds'" >&2
  exit 2
fi
jobs=$(mirvo_jobs)

scripts/install-deps.sh clang-14 libclang-rt-14-dev
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DMIRVO_FUZZ=ON -DMIRVO_BUILD_TESTS=OFF -DMIRVO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "$jobs" --target "fuzz_$name"

mkdir -p "build-fuzz/corpus/$name" "build-fuzz/findings/$name"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
echo "Fuzzing $name for $seconds seconds, inputs up to ${max_len[$name]} bytes"
exec "build-fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="${max_len[$name]}" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="build-fuzz/findings/$name/" -print_final_stats=1 \
  "build-fuzz/corpus/$name" "tests/fuzz/corpus/$name"
