# Starts an X server (Xvfb) for a test or benchmark; source this file.
# start_x_server WORKDIR: sets xvfb_pid and exports DISPLAY, or returns 1 with
# the server's log in WORKDIR/xvfb.log.
#
# The server picks a free display number itself. It must answer before a
# program starts; another server starting at the same moment can take the
# number first, so a start that does not answer is tried again.

# xdotool types, and finds windows by their Chinese titles, through the
# locale's multibyte conversion: in the C locale of a bare environment it
# cannot. The tests run in a UTF-8 locale whatever the caller's is.
export LC_ALL=C.UTF-8

# start_x_work: makes a work directory (in `work`) and sets a trap that, on
# exit, ends the window (window_pid) and the X server (xvfb_pid) started here
# and removes the directory.
start_x_work() {
  work=$(mktemp -d)
  xvfb_pid=""
  window_pid=""
  trap end_x_work EXIT
}

end_x_work() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}

start_xvfb_once() {
  local work=$1
  : >"$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || return 1
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

start_x_server() {
  for _ in 1 2 3; do
    start_xvfb_once "$1" && return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  return 1
}

# start_window_on_x_server WORKDIR PROGRAM: starts an X server, then PROGRAM
# on it with its output in WORKDIR/dotmold.log; sets window_pid and window
# (the id of its first visible window), or ends the test with a failure.
# Servers of other tests come and go on the same machine: one that ends just
# as ours takes its display number can remove our socket, and the program
# then says it cannot reach the display. Only then is a fresh server tried.
start_window_on_x_server() {
  local work=$1 program=$2 attempt deadline
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  for attempt in 1 2 3; do
    start_x_server "$work" || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    "$program" >"$work/dotmold.log" 2>&1 &
    window_pid=$!
    window=""
    deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$window_pid" 2>/dev/null; do
      window=$(xdotool search --onlyvisible --pid "$window_pid" 2>/dev/null | head -n1 || true)
      [ -n "$window" ] && return 0
      sleep 0.05
    done
    if kill -0 "$window_pid" 2>/dev/null || ! grep -q "cannot open the window" "$work/dotmold.log"; then
      break
    fi
    echo "note: attempt $attempt: the program could not reach the X server on $DISPLAY; starting another"
    wait "$window_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  echo "FAIL: the window did not appear"
  cat "$work/dotmold.log"
  exit 1
}

# wait_for SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds;
# returns 1 when it has not succeeded by the time SECONDS have passed.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# click_at X Y: a left click at X, Y of the window's client area, the pointer
# there first (--sync waits until the server has moved it).
click_at() {
  xdotool mousemove --sync --window "$window" "$1" "$2" click 1
}

# clipboard_to FILE: the X clipboard's text into FILE; fails when it holds none.
clipboard_to() {
  timeout 2 xclip -o -selection clipboard >"$1" 2>/dev/null && [ -s "$1" ]
}
