#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. The UI tests get a pool of virtual displays, one for
# each test running at the time (tools/ctest-with-displays.sh); the backend tests get the local emulators,
# started once for the whole run (tools/emulators/with-emulators.sh).
# MIRVO_JOBS limits the parallel compiles and tests (default: what the cores and the memory allow).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
jobs=$(mirvo_jobs)
scripts/install-deps.sh
scripts/build.sh -DMIRVO_WARNINGS_AS_ERRORS=ON
cd build
../tools/emulators/with-emulators.sh \
  ../tools/ctest-with-displays.sh "$jobs" --output-on-failure --parallel "$jobs" --timeout 600
