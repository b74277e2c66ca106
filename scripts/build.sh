#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, RelWithDebInfo, warnings as errors): everything, or the targets
# given with --target (scripts/run.sh builds only the program this way). Other arguments go to CMake's
# configure step, e.g. -DMIRVO_FIREBASE_PROJECT_ID=…; they come after the script's own, so
# -DMIRVO_WARNINGS_AS_ERRORS=OFF overrides it. MIRVO_JOBS limits the parallel compiles (default: what the
# cores and the memory allow, see scripts/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
jobs=$(mirvo_jobs)
# Every script builds with the same options, so that all compile the same lines and the compiler cache
# serves each from the others' work (a build for the tests, then one for the program, and the reverse).
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRVO_WARNINGS_AS_ERRORS=ON)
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
# Qt's resource compiler writes each file's modification time into the code it generates, which then differs
# in every clone; one fixed time makes it the same everywhere, so the cache serves it too.
export QT_RCC_SOURCE_DATE_OVERRIDE=1

# Whether build/ needs the configure step: not yet configured with Ninja, or an option given here differs
# from the value in its cache (an argument other than -D always configures). Otherwise the build alone
# suffices: Ninja runs CMake again by itself when a CMake file, a globbed folder or the cache changed.
needs_configure() {
  local cache=build/CMakeCache.txt option key value line
  [ -f "$cache" ] && [ -f build/build.ninja ] || return 0
  grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache" || return 0
  for option in "${configure[@]}"; do
    [[ "$option" =~ ^-D([A-Za-z0-9_]+)(:[A-Za-z]+)?=(.*)$ ]] || return 0
    key=${BASH_REMATCH[1]}
    value=${BASH_REMATCH[3]}
    line=$(grep -m1 -E "^$key(:[A-Z]+)?=" "$cache") || return 0
    [ "${line#*=}" = "$value" ] || return 0
  done
  return 1
}

mkdir -p build
log=build/configure.log
if needs_configure; then
  echo "Konfiguriere build/ mit CMake (Protokoll: $log) …"
  # CMake's warnings stay on the terminal; everything it says lands in the log.
  if ! cmake -S . -B build -G Ninja "${configure[@]}" >"$log" 2> >(tee -a "$log" >&2); then
    echo "Das Konfigurieren ist fehlgeschlagen; das Protokoll $log sagt warum." >&2
    exit 1
  fi
else
  echo "build/ ist schon so konfiguriert; CMake läuft nur, wenn sich seine Dateien geändert haben."
fi
echo "Baue mit $jobs parallelen Jobs (MIRVO_JOBS ändert die Zahl) …"
cmake --build build --parallel "$jobs" "${targets[@]}"
