#!/usr/bin/env bash
# Which shared libraries each command-line program loads: dotmold-cli only the
# C and C++ runtimes, dotmold-cli-tools no Qt library (it reads no picture),
# dotmold-cli-pictures QtGui. And each hands a command it does not link on to
# the program that does.
# Usage: programs_test.sh BIN_DIRECTORY
set -euo pipefail
bin=$1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

qt_libraries() { ldd "$1" | grep -o 'libQt6[A-Za-z]*' | sort -u || true; }

[ -z "$(qt_libraries "$bin/dotmold-cli")" ] || fail "dotmold-cli loads $(qt_libraries "$bin/dotmold-cli")"
[ -z "$(qt_libraries "$bin/dotmold-cli-tools")" ] ||
  fail "dotmold-cli-tools loads $(qt_libraries "$bin/dotmold-cli-tools" | tr '\n' ' ')"
qt_libraries "$bin/dotmold-cli-pictures" | grep -qx libQt6Gui ||
  fail "dotmold-cli-pictures does not load QtGui"

# The hand-off: each program runs a command it does not link in the one that
# does (seen in the programs it starts).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'P1\n3 2\n1 0 1\n0 1 0\n' >"$work/x.pbm" # any file: image is handed on before reading it
for program in dotmold-cli dotmold-cli-tools dotmold-cli-pictures; do
  out=$("$bin/$program" glyphs --font "$bin/Hzk16.fnb" 中 2>&1) || fail "$program glyphs: $out"
  [[ "$out" == *"0x"* ]] || fail "$program glyphs printed no bytes: $out"
done
if command -v strace >/dev/null; then
  # LeakSanitizer cannot work under a tracer: a sanitizer build would abort.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  strace -f -e trace=execve -o "$work/trace" "$bin/dotmold-cli" glyphs --font "$bin/Hzk16.fnb" 中 >/dev/null 2>&1
  grep -q 'dotmold-cli-tools' "$work/trace" || fail "dotmold-cli did not hand glyphs to dotmold-cli-tools"
  ! grep -q 'dotmold-cli-pictures' "$work/trace" || fail "glyphs started dotmold-cli-pictures"
  printf 'const char *s = "中";\n' >"$work/a.c"
  strace -f -e trace=execve -o "$work/trace" "$bin/dotmold-cli" scan "$work/a.c" >/dev/null 2>&1
  ! grep -q 'dotmold-cli-tools' "$work/trace" || fail "dotmold-cli handed scan on: it needs only the core"
  strace -f -e trace=execve -o "$work/trace" "$bin/dotmold-cli" image "$work/x.pbm" >/dev/null 2>&1 || true
  grep -q 'dotmold-cli-pictures' "$work/trace" || fail "dotmold-cli did not hand image to dotmold-cli-pictures"
  strace -f -e trace=execve -o "$work/trace" "$bin/dotmold-cli-tools" image "$work/x.pbm" >/dev/null 2>&1 || true
  grep -q 'dotmold-cli-pictures' "$work/trace" || fail "dotmold-cli-tools did not hand image on"
fi
[ "$failed" -eq 0 ] && echo "PASS: each program loads what its commands need"
exit "$failed"
