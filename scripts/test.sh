#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. UI tests get a virtual display; the backend
# tests get the local emulators, started once for the whole run (tools/emulators/with-emulators.sh).
# MIRVO_JOBS limits the parallel compiles and tests (default: what the cores and the memory allow).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
jobs=$(mirvo_jobs)
scripts/install-deps.sh
scripts/build.sh -DMIRVO_WARNINGS_AS_ERRORS=ON
cd build
# -noreset: the server must not restart whenever the last test disconnects, or a test
# starting at that moment finds no display.
../tools/emulators/with-emulators.sh \
  xvfb-run -a -s "-screen 0 1280x800x24 -noreset" ctest --output-on-failure --parallel "$jobs" --timeout 600
