#!/usr/bin/env bash
# Runs CTest with a pool of virtual X displays for the UI tests, in the build folder it is started in:
#
#   tools/ctest-with-displays.sh <count> [ctest arguments …]    e.g. … 2 --parallel 2 -R WeekPage
#
# Starts <count> Xvfb servers (1280x800, 24 bit), hands them to CTest as resources and ends them afterwards.
# Every UI test asks for one display (tests/CMakeLists.txt): CTest then runs at most <count> of them at once,
# each on a display no other test uses meanwhile, without starting a server per test.
set -euo pipefail
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 <count of displays, at least 1> [ctest arguments …]" >&2
  exit 2
fi
count=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/mirvo-displays.XXXXXX")
servers=()
finish() {
  for server in "${servers[@]}"; do kill "$server" 2>/dev/null || true; done
  for server in "${servers[@]}"; do wait "$server" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap finish EXIT
entries=()
for ((i = 0; i < count; i++)); do
  mkfifo "$dir/number$i"
  # -displayfd: the first free display number, written once the server accepts clients. -noreset: the
  # server must not restart whenever the last test disconnects, or a test starting then finds no display.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset -nolisten tcp 3>"$dir/number$i" 2>"$dir/server$i.log" &
  servers+=($!)
  number=
  if ! read -r -t 60 number <"$dir/number$i" || [ -z "$number" ]; then
    echo "Xvfb hat keinen Bildschirm geöffnet:" >&2
    cat "$dir/server$i.log" >&2
    exit 1
  fi
  entries+=("{\"id\": \"$number\", \"slots\": 1}")
done
(
  IFS=,
  echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"displays\": [${entries[*]}]}]}"
) >"$dir/displays.json"
ctest --resource-spec-file "$dir/displays.json" "$@"
