#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (in build-sanitize/) and runs the
# whole test suite there, the fuzz corpora included. Any report fails the run.
#
#   scripts/sanitize.sh [--clang] [ctest arguments...]    e.g. scripts/sanitize.sh -R 'LiveQuery|fuzz_replay'
#
# GCC by default; --clang builds with clang 14 instead. MIRVO_JOBS limits the parallel compiles and tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

compiler=()
dir=build-sanitize
if [ "${1:-}" = "--clang" ]; then
  shift
  compiler=(-DCMAKE_CXX_COMPILER=clang++-14)
  dir=build-sanitize-clang
  scripts/install-deps.sh clang-14 libclang-rt-14-dev
else
  scripts/install-deps.sh
fi
jobs=$(mirvo_jobs)

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
export CCACHE_BASEDIR="$PWD"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler[@]}" -DMIRVO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
echo "Building in $dir with $jobs parallel jobs"
cmake --build "$dir" --parallel "$jobs"

# Leaks of the libraries below us (fontconfig, Mesa, the X client) at exit are theirs, not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Without a session bus libdbus forks to start one; a fork while another thread holds the sanitizer's
# allocator lock leaves the child spinning for ever. Point it at a bus that is not there instead.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/mirvo-no-bus}"
cd "$dir"
../tools/ctest-with-displays.sh "$jobs" --output-on-failure --parallel "$jobs" --timeout 1200 "$@"
