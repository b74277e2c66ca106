#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, RelWithDebInfo). MIRVO_JOBS limits the parallel compiles
# (default: what the cores and the memory allow, see scripts/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
jobs=$(mirvo_jobs)
# Relative paths in the compiler cache, so a fresh clone elsewhere reuses earlier builds.
export CCACHE_BASEDIR="$PWD"
# With debug info ccache also hashes the working directory unless told not to; paths inside the debug
# info stay relative through CCACHE_BASEDIR, so the directory may be left out.
export CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
echo "Building with $jobs parallel jobs (set MIRVO_JOBS to change)"
cmake --build build --parallel "$jobs"
