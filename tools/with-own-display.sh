#!/usr/bin/env bash
# Runs a command on a virtual X display no other command uses at the same time:
#
#   tools/with-own-display.sh build/tests/test_ui --gtest_filter='WeekPage.*'
#
# CTest runs every UI test this way, so that several run side by side, each with its own screen, windows and
# keyboard focus. When CTest hands out a display of a pool (tools/ctest-with-displays.sh) the command runs on
# that one; otherwise it gets an Xvfb (1280x800, 24 bit) of its own that ends with it.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments …]" >&2
  exit 2
fi
# CTest names the display it reserved for this test as "id:<number>,slots:1".
pooled=${CTEST_RESOURCE_GROUP_0_DISPLAYS:-}
if [ -n "$pooled" ]; then
  number=${pooled#id:}
  number=${number%%,*}
  DISPLAY=":$number" exec "$@"
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/mirvo-display.XXXXXX")
server=
finish() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap finish EXIT
mkfifo "$dir/number"
# Xvfb takes the first free display number and writes it once it accepts clients (-displayfd); -noreset:
# the server must not restart when the last client disconnects while the test opens the next connection.
Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset -nolisten tcp 3>"$dir/number" 2>"$dir/server.log" &
server=$!
number=
if ! read -r -t 60 number <"$dir/number" || [ -z "$number" ]; then
  echo "Xvfb hat keinen Bildschirm geöffnet:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
