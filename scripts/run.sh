#!/usr/bin/env bash
# Installs what is missing, builds and starts the planner (needs a display).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: the planner needs a graphical desktop (X11 or Wayland)." >&2
  echo "Start it from a desktop session, or only build it with scripts/build.sh." >&2
  exit 1
fi
scripts/install-deps.sh
scripts/build.sh --target mirvo
exec build/src/mirvo "$@"
