#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what it holds: its files,
# their owners and modes, its control fields with the computed dependencies,
# and that its command line runs from the unpacked tree.
# Usage: deb_test.sh BUILD_DIR VERSION HAS_WINDOW(0|1)
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
has_window=$3
cpack=${CPACK:-cpack}
if [ ! -f "$build/bin/Hzk16.fnb" ]; then
  echo "SKIP: the build holds no font data files; build them first (dotmold-cli fonts --dir $build/bin)"
  exit 77
fi

for tool in "$cpack" dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! (cd "$build" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out") \
  >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
shopt -s nullglob
debs=("$tmp/out"/dotmold_"$version"_*.deb)
if [ "${#debs[@]}" -ne 1 ]; then
  echo "FAIL: expected one dotmold_${version}_*.deb, found: $(ls "$tmp/out")"
  exit 1
fi
deb=${debs[0]}
dpkg-deb --contents "$deb" >"$tmp/contents"

# One line of the listing: mode, owner and path (and a link's target).
expect_entry() {
  local mode=$1 path=$2
  if ! awk -v mode="$mode" -v path="$path" '
      $1 == mode && $2 == "root/root" && substr($0, index($0, "./")) == path { found = 1 }
      END { exit !found }' "$tmp/contents"; then
    fail "the package has no entry '$mode root/root $path'"
  fi
}

programs=(dotmold-cli)
[ "$has_window" = 1 ] && programs+=(dotmold)
for program in "${programs[@]}"; do
  expect_entry lrwxrwxrwx "./usr/bin/$program -> ../libexec/dotmold/$program"
  expect_entry -rwxr-xr-x "./usr/libexec/dotmold/$program"
  expect_entry -rw-r--r-- "./usr/share/man/man1/$program.1.gz"
done
expect_entry -rwxr-xr-x ./usr/libexec/dotmold/dotmold-cli-tools
for font in Hzk16.fnb My_asc.fnb ascii_8x12.fnb GBASCII_8x16.fnb; do
  expect_entry -rw-r--r-- "./usr/libexec/dotmold/$font"
done
if [ "$has_window" = 1 ]; then
  expect_entry -rw-r--r-- ./usr/share/applications/dotmold.desktop
  expect_entry -rw-r--r-- ./usr/share/metainfo/io.github.dotmold.metainfo.xml
  expect_entry -rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/dotmold.svg
  for size in 16 22 24 32 48 64 128 256; do
    expect_entry -rw-r--r-- "./usr/share/icons/hicolor/${size}x${size}/apps/dotmold.png"
  done
fi
# Nothing else: no tests, no build-tree paths, nothing outside /usr.
unexpected=$(awk '{ print substr($0, index($0, "./")) }' "$tmp/contents" |
  grep -Ev '^\./(usr/?)?$|^\./usr/(bin|libexec|share)/?$|^\./usr/bin/dotmold(-cli)? -> |^\./usr/libexec/dotmold/|^\./usr/share/(man|applications|metainfo|icons|doc)(/|$)' || true)
[ -z "$unexpected" ] || fail "unexpected entries in the package:
$unexpected"
if grep -Eq '_tests$|/usr/local/' "$tmp/contents"; then
  fail "the package holds test programs or /usr/local paths"
fi

# Control fields, with the dependencies dpkg-shlibdeps found.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = dotmold ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Maintainer)" = "dotmold developers" ] || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "the package has no description"
depends=$(field Depends)
required=(libc6 libstdc++6 libfreetype6 libfontconfig1)
[ "$has_window" = 1 ] && required+=(libqt6widgets6 libqt6gui6 fonts-arphic-uming fonts-arphic-ukai)
for package in "${required[@]}"; do
  if ! tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$package"; then
    fail "Depends lacks $package: $depends"
  fi
done

# The unpacked command line runs and finds its font data files.
dpkg-deb -x "$deb" "$tmp/root"
status=0
"$tmp/root/usr/bin/dotmold-cli" single 中 >"$tmp/single.out" 2>"$tmp/single.err" || status=$?
if [ "$status" -ne 0 ]; then
  fail "dotmold-cli single 中 from the unpacked package: exit $status, $(cat "$tmp/single.err")"
elif ! "$build/bin/dotmold-cli" single 中 2>/dev/null | cmp -s - "$tmp/single.out"; then
  fail "the packaged dotmold-cli prints another glyph of 中 than the build tree's"
fi

# apt can install it here: every dependency is known and satisfiable.
if command -v apt-get >/dev/null; then
  if ! apt-get install --simulate --no-download "$deb" >"$tmp/apt.log" 2>&1; then
    cat "$tmp/apt.log"
    fail "apt-get install --simulate refuses the package"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "$(basename "$deb"): contents and control fields as expected"
echo "Depends: $depends"
