#!/usr/bin/env bash
# Start-up time of the window against a bare Qt window of the same fixed size,
# on an X server (Xvfb), alternating the two in one run: whole process, from
# starting it to its window being mapped, and to the window's first frame (its
# first drawing, seen through the DAMAGE extension). Prints the medians and
# each as a ratio to the bare window's. The goal is at most 1.15. A bare
# window with one label of Chinese text shows what Qt itself needs before any
# window can show Chinese: fontconfig's configuration, a font and its glyphs.
#
# Usage: bench/startup.sh [BUILD_DIR]   (default: build; build it in Release with
# -DDOTMOLD_BUILD_TESTS=ON, which builds the benchmarks' helpers too)
# Environment: RUNS (default 40) timed rounds, WARMUP (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${RUNS:-40}"
warmup="${WARMUP:-3}"
dotmold="$build/bin/dotmold"
bare="$build/bin/dotmold_bench_bare_window"
first_frame="$build/bin/dotmold_bench_first_frame"
for tool in Xvfb xdpyinfo xwininfo; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is not installed" >&2; exit 1; }
done
for program in "$dotmold" "$bare" "$first_frame"; do
  [ -x "$program" ] || { echo "startup.sh: no program at $program (build first)" >&2; exit 1; }
done
. bench/alternate.sh
. tests/ui/xvfb.sh

start_x_work
start_x_server "$work" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
# A runtime directory of its own, as a desktop session gives, for both programs.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The window's size, for the bare window: from a window shown once.
"$dotmold" >/dev/null 2>&1 &
window_pid=$!
for _ in $(seq 100); do
  id=$(xwininfo -root -children 2>/dev/null | awk 'index($0, "(\"dotmold\"") { print $1; exit }')
  [ -n "$id" ] && size=$(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { if (w > 1) print w, h }')
  [ -n "${size:-}" ] && break
  sleep 0.1
done
kill "$window_pid"
wait "$window_pid" 2>/dev/null || true
[ -n "${size:-}" ] || { echo "startup.sh: the window did not show" >&2; exit 1; }
read -r width height <<<"$size"

# One measurement; a start the X server did not take (a busy machine) is tried once more.
measure() {
  "$first_frame" "$@" || { echo "startup.sh: trying that start again" >&2; "$first_frame" "$@"; }
}

echo "window: $dotmold (${width}x${height}), reference: a bare QWidget of that size, $runs rounds"
for until in map frame; do
  echo
  case $until in
    map) echo "to the window mapped:" ;;
    frame) echo "to the window's first frame:" ;;
  esac
  alternate_values "$runs" "$warmup" \
    "bare QWidget ${width}x${height}" "measure $until $bare $width $height" \
    "bare QWidget + one Chinese label" "measure $until $bare $width $height 字模生成" \
    "dotmold" "measure $until $dotmold"
done
