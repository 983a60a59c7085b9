#!/usr/bin/env bash
# Start-up time of the window: from starting the whole process to its window
# being mapped on an X server (Xvfb), over several runs.
# Usage: bench/startup.sh [PATH/TO/dotmold] [RUNS]
set -euo pipefail

dotmold=${1:-build/bin/dotmold}
runs=${2:-20}
for tool in Xvfb xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
[ -x "$dotmold" ] || { echo "no program at $dotmold (build first)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
window_pid=""
cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../tests/ui/xvfb.sh"
start_x_server "$work" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb

# One start: milliseconds until a visible window of the process exists. The
# poll runs without pauses, so the figure is late by one xdotool call at most.
start_once() {
  local t0 t1
  t0=$(date +%s%N)
  "$dotmold" >/dev/null 2>&1 &
  window_pid=$!
  until xdotool search --onlyvisible --pid "$window_pid" >/dev/null 2>&1; do
    kill -0 "$window_pid" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
  done
  t1=$(date +%s%N)
  kill "$window_pid"
  wait "$window_pid" 2>/dev/null || true
  window_pid=""
  echo $(((t1 - t0) / 1000))
}

start_once >/dev/null  # warm the file cache
for _ in $(seq "$runs"); do start_once; done | sort -n >"$work/times"
awk -v runs="$runs" '
  { t[NR] = $1; sum += $1 }
  END {
    printf "start-up to first shown window over %d runs: min %.1f ms, median %.1f ms, mean %.1f ms, max %.1f ms\n",
      runs, t[1] / 1000, t[int((NR + 1) / 2)] / 1000, sum / NR / 1000, t[NR] / 1000
  }' "$work/times"
