#!/usr/bin/env bash
# Builds the page: FreeType from Debian's own source package and dotmold's core
# compiled with emscripten, then the static site in build-web/site/ (open its
# index.html, serve it with scripts/serve-web.sh, or copy it to any static host).
#   build-web.sh [--native DIR]   DIR: a native build's bin/ with dotmold-cli and
#                                 the font data it renders (default build/bin,
#                                 built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out="$root/build-web"
native="$root/build/bin"
while [ $# -gt 0 ]; do
  case "$1" in
    --native) native="$(cd "$2" && pwd)"; shift 2 ;;
    *) echo "usage: $0 [--native DIR]" >&2; exit 2 ;;
  esac
done
# DOTMOLD_WEB_JOBS: the compile jobs (default one a core, at most 8).
jobs="${DOTMOLD_WEB_JOBS:-$(nproc)}"
[ -z "${DOTMOLD_WEB_JOBS:-}" ] && [ "$jobs" -gt 8 ] && jobs=8

for tool in emcc em++ emcmake dpkg-source apt-get g++ zopfli; do
  command -v "$tool" >/dev/null || { echo "build-web.sh: $tool is missing; run scripts/install-deps.sh" >&2; exit 1; }
done
# emscripten's tools load Debian's node modules (acorn and others), which a
# Node.js from elsewhere does not look for.
if [ -d /usr/share/nodejs ]; then
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$out"

# FreeType at the version this machine's libfreetype6 is, from the source
# package of the same archive: a deb-src entry is made for each of the
# machine's own package sources, in a private apt state under build-web/.
fetch_freetype() {
  local version source_dir apt_dir
  version="$(dpkg-query -W -f='${source:Version}' libfreetype6)"
  source_dir="$out/freetype-source"
  if [ -f "$source_dir/version" ] && [ "$(cat "$source_dir/version")" = "$version" ]; then
    return
  fi
  rm -rf "$source_dir"
  apt_dir="$out/apt"
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$source_dir"
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
  done
  : >"$apt_dir/sources.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" >>"$apt_dir/sources.list"
  done
  local apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
  echo "== FreeType $version from Debian's source package"
  apt-get "${apt_options[@]}" -q update || true  # a source without deb-src: apt-get source says so
  (cd "$source_dir" && apt-get "${apt_options[@]}" -q source --only-source "freetype=$version")
  echo "$version" >"$source_dir/version"
}

build_freetype() {
  local source_tree
  source_tree="$(find "$out/freetype-source" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' | head -n 1)"
  [ -n "$source_tree" ] || { echo "build-web.sh: no FreeType source tree in $out/freetype-source" >&2; exit 1; }
  # The modules the page needs, in place of FreeType's own list of them all.
  if ! cmp -s web/freetype/ftmodule.h "$source_tree/include/freetype/config/ftmodule.h"; then
    cp web/freetype/ftmodule.h "$source_tree/include/freetype/config/ftmodule.h"
  fi
  # Built for size: the page draws its shipped fonts without FreeType, which
  # opens only the font files a user brings.
  local flavour=MinSizeRel
  if [ -f "$out/freetype/lib/libfreetype.a" ] && [ "$out/freetype/lib/libfreetype.a" -nt "$out/freetype-source/version" ] &&
    [ "$out/freetype/lib/libfreetype.a" -nt "$source_tree/include/freetype/config/ftmodule.h" ] &&
    [ "$(cat "$out/freetype/flavour" 2>/dev/null)" = "$flavour" ]; then
    return
  fi
  echo "== FreeType with emcc"
  # zlib off means FreeType's own copy, for .pcf.gz files; no other library.
  emcmake cmake -S "$source_tree" -B "$out/freetype-build" -G Ninja "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE="$flavour" -DCMAKE_INSTALL_PREFIX="$out/freetype" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build "$out/freetype-build" -j "$jobs"
  cmake --install "$out/freetype-build" >/dev/null
  echo "$flavour" >"$out/freetype/flavour"
}

# Code page 936 for the module's C library, which has none: a table made from
# this machine's iconv.
make_cp936_table() {
  mkdir -p "$out/tools" "$out/generated"
  if [ ! -x "$out/tools/cp936_table" ] || [ web/tools/cp936_table.cpp -nt "$out/tools/cp936_table" ] ||
    [ src/core/cp936_table.h -nt "$out/tools/cp936_table" ]; then
    g++ -std=c++20 -O2 -Wall -Wextra -I src -o "$out/tools/cp936_table" web/tools/cp936_table.cpp
  fi
  if [ ! -f "$out/generated/cp936_table.cpp" ] || [ "$out/tools/cp936_table" -nt "$out/generated/cp936_table.cpp" ]; then
    "$out/tools/cp936_table" "$out/generated/cp936_table.cpp.part"
    mv "$out/generated/cp936_table.cpp.part" "$out/generated/cp936_table.cpp"
  fi
}

build_core() {
  echo "== dotmold's core with em++"
  # Optimised for speed: at -Os the module took 2.4 to 3.4 times dotmold-cli's
  # time for the GB2312 hanzi, at -O3 1.0 to 1.3 (bench/web.sh); it is 146 KB
  # larger compressed, which zopfli wins back on the fonts.
  emcmake cmake -S "$root" -B "$out/core" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DDOTMOLD_WERROR=ON -DDOTMOLD_WEB_FREETYPE="$out/freetype" \
    -DDOTMOLD_WEB_CP936_TABLE="$out/generated/cp936_table.cpp" >/dev/null
  cmake --build "$out/core" -j "$jobs"
}

# The font data the native programs render (the Hzk16 image among them), and
# dotmold-cli, which cuts the shipped strikes.
native_programs() {
  if [ ! -f "$native/Hzk16.fnb" ] || [ ! -x "$native/dotmold-cli" ]; then
    echo "== native programs and their font data (for the Hzk16 image and the strikes)"
    cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
    cmake --build "$root/build" -j "$jobs" --target dotmold_font_data dotmold-cli
    native="$root/build/bin"
  fi
}

# WenQuanYi Bitmap Song's 12 and 16 px strikes cut to ASCII and GB2312, in
# dotmold's strike form (a twelfth of the PCF files); a full font file is
# still opened from disk in the page.
make_strikes() {
  mkdir -p "$out/strikes"
  local pixels file
  for pixels in 12 16; do
    case "$pixels" in
      12) file=/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf ;;
      16) file=/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf ;;
    esac
    [ -f "$file" ] || { echo "build-web.sh: $file is missing; run scripts/install-deps.sh (xfonts-wqy)" >&2; exit 1; }
    "$native/dotmold-cli" strike --font "$file" --size "$pixels" --charset ascii,gb2312 \
      --output "$out/strikes/wenquanyi-$pixels.strike" >/dev/null
  done
}

fetch_freetype
build_freetype
make_cp936_table
build_core
native_programs
make_strikes
echo "== the site"
freetype_tree="$(find "$out/freetype-source" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' | head -n 1)"
node web/tools/make-site.mjs --core "$out/core/web" --native "$native" --strikes "$out/strikes" \
  --freetype "$freetype_tree" \
  --site "$out/site" --cache "$out/packed"
echo "build-web.sh: the site is in $out/site"
