#!/usr/bin/env bash
# Opening the workbench against opening the first window: from starting the
# process to its window being mapped on an X server (Xvfb), the two started
# alternately in the same run. Prints both medians and their ratio (the aim:
# the workbench at most 1.3 times the first window).
# Usage: bench/workbench_startup.sh [PATH/TO/dotmold] [RUNS]
set -euo pipefail

dotmold=${1:-build/bin/dotmold}
runs=${2:-20}
for tool in Xvfb xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
[ -x "$dotmold" ] || { echo "no program at $dotmold (build first)" >&2; exit 1; }

. "$(dirname "$0")/../tests/ui/xvfb.sh"
start_x_work

start_x_server "$work" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
# Remembered settings and fixes of the user stay out of the measurement.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

# Microseconds until a visible window of the process exists. The poll runs
# without pauses, so the figure is late by one xdotool call at most. A start
# that cannot reach the X server (another test's server starting at the same
# moment may take its display for a while) is tried again.
start_once() {
  local t0 t1 attempt
  for attempt in 1 2 3; do
    t0=$(date +%s%N)
    "$dotmold" "$@" >/dev/null 2>"$work/log" &
    window_pid=$!
    until xdotool search --onlyvisible --pid "$window_pid" >/dev/null 2>&1; do
      kill -0 "$window_pid" 2>/dev/null || break
    done
    t1=$(date +%s%N)
    if kill "$window_pid" 2>/dev/null; then
      wait "$window_pid" 2>/dev/null || true
      window_pid=""
      echo $(((t1 - t0) / 1000))
      return 0
    fi
    wait "$window_pid" 2>/dev/null || true
    window_pid=""
  done
  echo "the program ended early three times:" >&2
  cat "$work/log" >&2
  exit 1
}

start_once >/dev/null  # warm the file cache
start_once --workbench >/dev/null
for _ in $(seq "$runs"); do
  start_once >>"$work/first"
  start_once --workbench >>"$work/workbench"
done
median() { sort -n "$1" | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
first=$(median "$work/first")
workbench=$(median "$work/workbench")
awk -v runs="$runs" -v first="$first" -v workbench="$workbench" 'BEGIN {
  printf "window shown, median of %d alternating runs: first window %.1f ms, workbench %.1f ms\n",
    runs, first / 1000, workbench / 1000
  printf "workbench / first window: %.2f\n", workbench / first
}'
