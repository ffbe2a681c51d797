# Sourced by setup.sh and .ci/run: how many compilers and tests run at once.
# VELLORAN_JOBS sets it; by default as many as there are cores, but no more
# than available memory / 1.5 GB (a compiler of the JSON-heavy tests needs over
# 1 GB), and at least 1.
parallel_jobs() {
  if [ -n "${VELLORAN_JOBS:-}" ]; then
    if ! [[ "$VELLORAN_JOBS" =~ ^[1-9][0-9]*$ ]]; then
      echo "VELLORAN_JOBS must be a whole number above 0, not \"$VELLORAN_JOBS\"" >&2
      return 2
    fi
    echo "$VELLORAN_JOBS"
    return 0
  fi
  local cores avail_kb by_memory jobs
  cores="$(nproc 2>/dev/null || echo 1)"
  avail_kb="$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)"
  if [ -z "$avail_kb" ]; then
    echo "$cores"
    return 0
  fi
  by_memory=$(( avail_kb / 1572864 ))
  jobs=$(( cores < by_memory ? cores : by_memory ))
  [ "$jobs" -lt 1 ] && jobs=1
  echo "$jobs"
}
