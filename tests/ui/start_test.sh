#!/usr/bin/env bash
# The window's program before any window: --help and --version print and end,
# and without a display it says so in one line instead of Qt's abort.
# Usage: start_test.sh DOTMOLD VERSION
set -euo pipefail
dotmold=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the program without any display variable; a program that opened its
# window instead would be ended by the timeout (status 124).
run() {
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" \
    timeout 20 "$dotmold" "${arguments[@]}" >"$tmp/out" 2>"$tmp/err" </dev/null || status=$?
  echo "$status"
}

# --help and --version, wherever they stand, with or without a display.
for platform in "" "QT_QPA_PLATFORM=offscreen"; do
  for arguments_text in "--help" "--version" "-style fusion --help" "--version --help"; do
    read -ra arguments <<<"$arguments_text"
    what="dotmold $arguments_text${platform:+ ($platform)}"
    status=$(run ${platform:+"$platform"})
    [ "$status" -eq 0 ] || fail "$what: exit $status, $(cat "$tmp/err")"
    [ -s "$tmp/err" ] && fail "$what wrote to standard error: $(cat "$tmp/err")"
    case $arguments_text in
      --version*) expected_first="dotmold $version" ;;
      *) expected_first="Usage: dotmold [--help] [--version] [Qt options]" ;;
    esac
    first=$(head -n 1 "$tmp/out")
    [ "$first" = "$expected_first" ] || fail "$what: first line '$first', not '$expected_first'"
  done
done
arguments=(--help)
run >/dev/null
grep -q "DISPLAY" "$tmp/out" || fail "dotmold --help does not say that the window needs a display"

# No display named: one line naming the variable and the virtual X server.
arguments=()
status=$(run)
[ "$status" -eq 1 ] || fail "dotmold without a display: exit $status, not 1"
expected="dotmold: no display for the window: DISPLAY (an X server) and WAYLAND_DISPLAY are both unset; run it under a virtual X server: xvfb-run dotmold"
[ "$(cat "$tmp/err")" = "$expected" ] || fail "dotmold without a display said:
$(cat "$tmp/err")"
[ -s "$tmp/out" ] && fail "dotmold without a display wrote to standard output"

# A display that no server answers: one line too, naming it, no core dump.
free_display=""
for n in $(seq 150 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    free_display=":$n"
    break
  fi
done
if [ -n "$free_display" ]; then
  status=$(run DISPLAY="$free_display")
  [ "$status" -eq 1 ] || fail "dotmold on the dead display $free_display: exit $status, not 1"
  lines=$(wc -l <"$tmp/err")
  if [ "$lines" -ne 1 ] || ! grep -qF "cannot open the window on DISPLAY=$free_display" "$tmp/err" ||
    ! grep -qF "xvfb-run dotmold" "$tmp/err"; then
    fail "dotmold on the dead display $free_display said ($lines lines):
$(cat "$tmp/err")"
  fi
else
  echo "note: no free display number found; the dead-display case is not checked"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "dotmold --help, --version and the missing display behave"
