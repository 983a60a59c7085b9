#!/usr/bin/env bash
# Which shared libraries each command-line program loads: dotmold-cli only the
# C runtime when it starts, FreeType when it first draws a font and libpng when
# it first writes a picture; dotmold-cli-pictures QtGui. And dotmold-cli hands
# a command that reads pictures on to dotmold-cli-pictures.
# Usage: programs_test.sh BIN_DIRECTORY
set -euo pipefail
bin=$1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort; }
qt_libraries() { ldd "$1" | grep -o 'libQt6[A-Za-z]*' | sort -u || true; }

# Anything but the C runtime (and the sanitizers' runtimes, in their build)
# that dotmold-cli needs at start. A FreeType, fontconfig or libpng function
# called but missing from src/lazy/*.cpp brings its library back here.
start=$(needed "$bin/dotmold-cli" | grep -Evx 'libc\.so\..*|ld-linux.*|libasan\.so\..*|libubsan\.so\..*|libstdc\+\+\.so\..*|libgcc_s\.so\..*|libm\.so\..*' || true)
[ -z "$start" ] || fail "dotmold-cli loads at start: $(echo $start) (give src/lazy/*.cpp the functions it calls)"
qt_libraries "$bin/dotmold-cli-pictures" | grep -qx libQt6Gui ||
  fail "dotmold-cli-pictures does not load QtGui"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'P1\n3 2\n1 0 1\n0 1 0\n' >"$work/x.pbm" # any file: image is handed on before reading it
for program in dotmold-cli dotmold-cli-pictures; do
  out=$("$bin/$program" glyphs --font "$bin/Hzk16.fnb" 中 2>&1) || fail "$program glyphs: $out"
  [[ "$out" == *"0x"* ]] || fail "$program glyphs printed no bytes: $out"
done
if command -v strace >/dev/null; then
  # LeakSanitizer cannot work under a tracer: a sanitizer build would abort.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  # The libraries a run opens (the sanitizer build's are loaded at start).
  opened() { strace -f -e trace=openat,execve -o "$work/trace" "$@" >/dev/null 2>&1 || true; }
  loaded() { grep -v ENOENT "$work/trace" | grep -q "/$1[^/\"]*\"" ; }
  if ! needed "$bin/dotmold-cli" | grep -q '^libfreetype'; then
    opened "$bin/dotmold-cli" glyphs --font "$bin/Hzk16.fnb" 中
    ! loaded libfreetype || fail "glyphs of the Hzk16 font file loaded FreeType"
    ! grep -q 'dotmold-cli-pictures' "$work/trace" || fail "glyphs started dotmold-cli-pictures"
    font=$(fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null || true)
    if [ -f "$font" ]; then
      opened "$bin/dotmold-cli" glyphs --font "$font" --size 16 A
      loaded libfreetype || fail "glyphs of $font did not load FreeType"
      ! loaded libfontconfig || fail "glyphs of a font file loaded fontconfig"
    fi
    opened "$bin/dotmold-cli" show --png "$work/a.png" 中
    loaded libpng || fail "show --png did not load libpng"
    opened "$bin/dotmold-cli" show --plain 中
    ! loaded libpng || fail "show --plain loaded libpng"
  fi
  printf 'const char *s = "中";\n' >"$work/a.c"
  opened "$bin/dotmold-cli" scan "$work/a.c"
  ! grep -q 'execve.*dotmold-cli-pictures' "$work/trace" || fail "dotmold-cli handed scan on"
  opened "$bin/dotmold-cli" image "$work/x.pbm"
  grep -q 'execve.*dotmold-cli-pictures' "$work/trace" || fail "dotmold-cli did not hand image to dotmold-cli-pictures"
fi
[ "$failed" -eq 0 ] && echo "PASS: each program loads what its commands need"
exit "$failed"
