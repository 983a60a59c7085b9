#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs
# from there: the bin/ links, the application directory with its font data
# files, the desktop files, and the per-user application directory of a user
# who may not write to the installed one.
# Usage: install_test.sh BUILD_DIR HAS_WINDOW(0|1)
set -euo pipefail
build=$(cd "$1" && pwd)
has_window=$2
cmake=${CMAKE:-cmake}
if [ ! -f "$build/bin/Hzk16.fnb" ]; then
  echo "SKIP: the build holds no font data files; build them first (dotmold-cli fonts --dir $build/bin)"
  exit 77
fi

tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
tmp=$(cd "$tmp" && pwd -P)
prefix=$tmp/prefix
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_file() {
  [ -f "$1" ] || fail "missing $1"
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  echo "FAIL: cmake --install into $prefix"
  exit 1
fi

# bin/ entries are relative links to the programs in their application directory.
programs=(dotmold-cli)
[ "$has_window" = 1 ] && programs+=(dotmold)
for program in "${programs[@]}"; do
  link=$prefix/bin/$program
  if [ ! -L "$link" ]; then
    fail "$link is not a symbolic link"
    continue
  fi
  case $(readlink "$link") in
    /*) fail "$link points to an absolute path: $(readlink "$link")" ;;
  esac
  [ -x "$(readlink -f "$link")" ] || fail "$link does not lead to an executable"
done
appdir=$(dirname "$(readlink -f "$prefix/bin/dotmold-cli")")
case $appdir in
  "$prefix"/*) ;;
  *) fail "the application directory $appdir lies outside the prefix" ;;
esac

# The font data files lie beside the programs, at least as large as their layouts.
declare -A font_sizes=([Hzk16.fnb]=267616 [My_asc.fnb]=1232 [ascii_8x12.fnb]=1152
  [GBASCII_8x16.fnb]=1536)
for font in "${!font_sizes[@]}"; do
  if [ ! -f "$appdir/$font" ]; then
    fail "the font data file $appdir/$font is not installed"
  elif [ "$(stat -c %s "$appdir/$font")" -lt "${font_sizes[$font]}" ]; then
    fail "$appdir/$font holds fewer than ${font_sizes[$font]} bytes"
  fi
done

expect_file "$prefix/share/man/man1/dotmold-cli.1.gz"
if [ "$has_window" = 1 ]; then
  expect_file "$prefix/share/man/man1/dotmold.1.gz"
  expect_file "$prefix/share/applications/dotmold.desktop"
  expect_file "$prefix/share/metainfo/io.github.dotmold.metainfo.xml"
  expect_file "$prefix/share/icons/hicolor/scalable/apps/dotmold.svg"
  for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/dotmold.png
    expect_file "$icon"
    if [ -f "$icon" ] && ! file "$icon" | grep -q "PNG image data, $size x $size"; then
      fail "$icon is not a $size x $size PNG image"
    fi
  done
  if ldd "$appdir/dotmold" | grep -q "not found"; then
    fail "the installed window misses libraries: $(ldd "$appdir/dotmold" | grep "not found")"
  fi
else
  echo "note: no window in this build; its desktop files are not installed"
fi

# The installed command line works from an unrelated directory.
cd "$tmp"
status=0
"$prefix/bin/dotmold-cli" single 中 >"$tmp/single.out" 2>"$tmp/single.err" || status=$?
if [ "$status" -ne 0 ] || [ -s "$tmp/single.err" ]; then
  fail "dotmold-cli single 中 from the prefix: exit $status, $(cat "$tmp/single.err")"
fi
literal='0x[0-9A-F][0-9A-F]'
expected_shape="^UBYTE code gm0\[\]=\{ \r
/\*--  文字:  中  --横向取模  --\*/\r
($literal,){16}\r
($literal,){15}$literal\};\r
\$"
if ! LC_ALL=C.UTF-8 grep -Ezq "$expected_shape" "$tmp/single.out"; then
  fail "dotmold-cli single 中 printed no array of 32 bytes:"
  cat -A "$tmp/single.out"
fi
if ! grep -Eq '0x[0-9A-F][1-9A-F]|0x[1-9A-F][0-9A-F]' "$tmp/single.out"; then
  fail "the glyph of 中 is empty: the installed Hzk16 font file holds no glyphs"
fi
if ! "$build/bin/dotmold-cli" single 中 2>/dev/null | cmp -s - "$tmp/single.out"; then
  fail "the installed dotmold-cli prints another glyph of 中 than the build tree's"
fi

# show runs in the installed twin dotmold-cli-tools.
status=0
"$prefix/bin/dotmold-cli" show --plain 中 >"$tmp/show.out" 2>"$tmp/show.err" || status=$?
if [ "$status" -ne 0 ] || ! grep -q '#' "$tmp/show.out"; then
  fail "dotmold-cli show 中 from the prefix: exit $status, $(cat "$tmp/show.err")"
fi

# A user who may not write to the application directory gets a per-user one.
# Root may write anywhere, so root runs it as nobody; others lose write access.
data=$tmp/data
mkdir -p "$data" "$tmp/home"
run_as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v setpriv >/dev/null || ! getent passwd nobody >/dev/null; then
    echo "note: no setpriv or no user nobody; the per-user directory is not checked"
    data=""
  else
    chown nobody "$data" "$tmp/home"
    run_as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  fi
else
  chmod a-w "$appdir"
fi
if [ -n "$data" ]; then
  status=0
  env HOME="$tmp/home" XDG_DATA_HOME="$data" "${run_as_user[@]}" \
    "$prefix/bin/dotmold-cli" --bin ascii16 >"$tmp/ascii.out" 2>"$tmp/ascii.err" || status=$?
  chmod u+w "$appdir"
  per_user=$data/dotmold
  image=$per_user/ASCII_8x16横向取模.bin
  if [ "$status" -ne 0 ]; then
    fail "dotmold-cli --bin ascii16 as a user of the installation: exit $status, $(cat "$tmp/ascii.err")"
  fi
  if [ ! -f "$image" ] || [ "$(stat -c %s "$image")" -ne 1536 ]; then
    fail "the 8x16 ASCII image did not go to the per-user directory $per_user"
  fi
  if ! grep -qF "已创建文件：$image" "$tmp/ascii.err"; then
    fail "the status lines do not show $image: $(cat "$tmp/ascii.err")"
  fi
  [ -e "$appdir/ASCII_8x16横向取模.bin" ] && fail "the image was written into $appdir"
  for font in "${!font_sizes[@]}"; do
    if [ "$(readlink "$per_user/$font" || true)" != "$appdir/$font" ]; then
      fail "$per_user/$font is no link to the installed $appdir/$font"
    fi
  done
fi

# The installed window sets up the same per-user directory when it starts.
if [ -n "$data" ] && [ "$has_window" = 1 ]; then
  window_data=$tmp/window-data
  mkdir -p "$window_data"
  [ "$(id -u)" -eq 0 ] && chown nobody "$window_data" || chmod a-w "$appdir"
  env HOME="$tmp/home" XDG_DATA_HOME="$window_data" QT_QPA_PLATFORM=offscreen \
    "${run_as_user[@]}" "$prefix/bin/dotmold" >"$tmp/window.log" 2>&1 &
  window=$!
  # Wait for the start-up, not for a time: the link appears before the window shows.
  for _ in $(seq 300); do
    [ -L "$window_data/dotmold/Hzk16.fnb" ] || ! kill -0 "$window" 2>/dev/null && break
    sleep 0.1
  done
  chmod u+w "$appdir"
  if ! kill -0 "$window" 2>/dev/null; then
    fail "the installed window ended at start-up: $(cat "$tmp/window.log")"
  elif [ "$(readlink "$window_data/dotmold/Hzk16.fnb" || true)" != "$appdir/Hzk16.fnb" ]; then
    fail "the installed window set up no per-user directory in $window_data"
  fi
  kill "$window" 2>/dev/null || true
  wait "$window" 2>/dev/null || true
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed into $prefix: programs in $appdir, all checks passed"
