#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, RelWithDebInfo): everything, or the targets given with
# --target (scripts/run.sh builds only the program this way). Other arguments go to CMake's configure
# step, e.g. -DMIRVO_FIREBASE_PROJECT_ID=…. MIRVO_JOBS limits the parallel compiles (default: what the
# cores and the memory allow, see scripts/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
jobs=$(mirvo_jobs)
configure=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ] && [ $# -ge 2 ]; then
    targets+=(--target "$2")
    shift 2
  else
    configure+=("$1")
    shift
  fi
done
# Relative paths in the compiler cache, so a fresh clone elsewhere reuses earlier builds.
export CCACHE_BASEDIR="$PWD"
# With debug info ccache also hashes the working directory unless told not to; paths inside the debug
# info stay relative through CCACHE_BASEDIR, so the directory may be left out.
export CCACHE_NOHASHDIR=1
mkdir -p build
log=build/configure.log
echo "Konfiguriere build/ mit CMake (Protokoll: $log) …"
# CMake's warnings stay on the terminal; everything it says lands in the log.
if ! cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >"$log" 2> >(tee -a "$log" >&2); then
  echo "Das Konfigurieren ist fehlgeschlagen; das Protokoll $log sagt warum." >&2
  exit 1
fi
echo "Baue mit $jobs parallelen Jobs (MIRVO_JOBS ändert die Zahl) …"
cmake --build build --parallel "$jobs" "${targets[@]}"
