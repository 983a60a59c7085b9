#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs
# from there: the bin/ links, the application directory with its font data
# files, the desktop files, and the per-user application directory that every
# user of the installation (root included) reads and writes in.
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
# Installed programs keep their files in the per-user directory: here, not in
# the home of whoever runs the test.
export HOME=$tmp/home
unset XDG_DATA_HOME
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

# show draws with FreeType, which the installed dotmold-cli loads when it draws.
status=0
"$prefix/bin/dotmold-cli" show --plain 中 >"$tmp/show.out" 2>"$tmp/show.err" || status=$?
if [ "$status" -ne 0 ] || ! grep -q '#' "$tmp/show.out"; then
  fail "dotmold-cli show 中 from the prefix: exit $status, $(cat "$tmp/show.err")"
fi

# image reads a picture in the installed dotmold-cli-pictures: show's picture
# of 中 read back gives 中's rows.
status=0
"$prefix/bin/dotmold-cli" show --png "$tmp/zhong.png" 中 >/dev/null 2>"$tmp/show-png.err" || status=$?
[ "$status" -eq 0 ] || fail "dotmold-cli show --png from the prefix: exit $status, $(cat "$tmp/show-png.err")"
status=0
"$prefix/bin/dotmold-cli" image "$tmp/zhong.png" >"$tmp/image.out" 2>"$tmp/image.err" || status=$?
if [ "$status" -ne 0 ] || ! grep -q '^0x' "$tmp/image.out"; then
  fail "dotmold-cli image from the prefix: exit $status, $(cat "$tmp/image.err")"
fi

# An installed program, whoever runs it (root too, who may write anywhere),
# keeps its images and fonts in the per-user directory and never writes into
# its own files.
[ -f "$appdir/dotmold-installation" ] || fail "the installation marker is not installed in $appdir"
snapshot() { (cd "$appdir" && find . -printf '%p %m %s\n' | sort && sha256sum -- *.fnb); }
snapshot >"$tmp/appdir.before"

# Runs the installed dotmold-cli as user $1 (an empty name: the one running
# the test) with its own home and data home.
run_installed() {
  local user=$1 data=$2
  shift 2
  mkdir -p "$data" "$data-home"
  local as=()
  if [ -n "$user" ]; then
    chown "$user" "$data" "$data-home"
    as=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
  fi
  env HOME="$data-home" XDG_DATA_HOME="$data" "${as[@]}" "$prefix/bin/dotmold-cli" "$@"
}

check_per_user_run() {
  local who=$1 user=$2 data=$tmp/data-$1
  local per_user=$data/dotmold status=0
  run_installed "$user" "$data" --bin ascii16 >"$tmp/ascii.out" 2>"$tmp/ascii.err" || status=$?
  local image=$per_user/ASCII_8x16横向取模.bin
  if [ "$status" -ne 0 ]; then
    fail "dotmold-cli --bin ascii16 run by $who: exit $status, $(cat "$tmp/ascii.err")"
  fi
  if [ ! -f "$image" ] || [ "$(stat -c %s "$image")" -ne 1536 ]; then
    fail "run by $who, the 8x16 ASCII image did not go to the per-user directory $per_user"
  fi
  if ! grep -qF "已创建文件：$image" "$tmp/ascii.err"; then
    fail "run by $who, the status lines do not show $image: $(cat "$tmp/ascii.err")"
  fi
  for font in "${!font_sizes[@]}"; do
    if [ "$(readlink "$per_user/$font" || true)" != "$appdir/$font" ]; then
      fail "run by $who, $per_user/$font is no link to the installed $appdir/$font"
    fi
  done
}

if [ "$(id -u)" -eq 0 ]; then
  check_per_user_run root ""
  if command -v setpriv >/dev/null && getent passwd nobody >/dev/null; then
    check_per_user_run nobody nobody
  else
    echo "note: no setpriv or no user nobody; only root's per-user directory is checked"
  fi
else
  check_per_user_run "$(id -un)" ""
fi

# fonts rebuilds the per-user fonts in place of the links, not the installed ones.
status=0
run_installed "" "$tmp/data-fonts" fonts >"$tmp/fonts.out" 2>"$tmp/fonts.err" || status=$?
if [ "$status" -ne 0 ]; then
  fail "dotmold-cli fonts from the prefix: exit $status, $(cat "$tmp/fonts.err")"
elif [ -L "$tmp/data-fonts/dotmold/Hzk16.fnb" ] || [ ! -s "$tmp/data-fonts/dotmold/Hzk16.fnb" ]; then
  fail "dotmold-cli fonts left no font of its own in the per-user directory"
fi

# An unusable per-user directory is named, with the reason; nothing is written.
status=0
env XDG_DATA_HOME=/proc/nope "$prefix/bin/dotmold-cli" library >"$tmp/nope.out" 2>"$tmp/nope.err" ||
  status=$?
if [ "$status" -ne 1 ] || ! grep -qF "/proc/nope/dotmold（No such file or directory）" "$tmp/nope.err"; then
  fail "XDG_DATA_HOME=/proc/nope dotmold-cli library: exit $status, $(cat "$tmp/nope.err")"
fi

snapshot >"$tmp/appdir.after"
if ! diff "$tmp/appdir.before" "$tmp/appdir.after" >"$tmp/appdir.diff"; then
  fail "the installed programs changed their own directory $appdir:
$(cat "$tmp/appdir.diff")"
fi

# The installed window sets up the same per-user directory when it starts.
if [ "$has_window" = 1 ]; then
  window_data=$tmp/window-data
  mkdir -p "$window_data"
  env HOME="$tmp/window-home" XDG_DATA_HOME="$window_data" QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/dotmold" >"$tmp/window.log" 2>&1 &
  window=$!
  # Wait for the start-up, not for a time: the link appears before the window shows.
  for _ in $(seq 300); do
    [ -L "$window_data/dotmold/Hzk16.fnb" ] || ! kill -0 "$window" 2>/dev/null && break
    sleep 0.1
  done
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
