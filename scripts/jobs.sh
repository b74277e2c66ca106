# Sourced by the build and test scripts. mirvo_jobs prints how many compiles (and tests) run at once:
# MIRVO_JOBS when set, otherwise as many as the cores and the free memory allow, since one compile of
# this project takes up to about 2.2 GB.
mirvo_jobs() {
  if [ -n "${MIRVO_JOBS:-}" ]; then
    if ! [[ "$MIRVO_JOBS" =~ ^[1-9][0-9]*$ ]]; then
      echo "MIRVO_JOBS must be a whole number of at least 1, not '$MIRVO_JOBS'" >&2
      return 2
    fi
    echo "$MIRVO_JOBS"
    return
  fi
  local cores memory_kb by_memory
  cores=$(nproc)
  memory_kb=$(awk '/^MemAvailable:/ { print $2; exit }' /proc/meminfo 2>/dev/null || true)
  [ -n "$memory_kb" ] || memory_kb=$(awk '/^MemTotal:/ { print $2; exit }' /proc/meminfo 2>/dev/null || echo 0)
  by_memory=$((memory_kb / 2200000))
  if [ "$by_memory" -lt 1 ]; then by_memory=1; fi
  if [ "$by_memory" -lt "$cores" ]; then echo "$by_memory"; else echo "$cores"; fi
}
