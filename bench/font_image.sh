#!/usr/bin/env bash
# Times `dotmold-cli font-image --charset gbk --size 24` (every GBK slot, 24x24,
# written atomically) against FreeType alone rendering the same characters at
# the same size on the same number of threads (bench/freetype_only.cpp, built
# here), whole process against whole process, alternating them in one run, and
# prints each median as a ratio to FreeType's: the engine's overhead. The aim
# is 1.1 or less for `--hinting native --overflow clip`, which draws the same
# glyphs as FreeType alone (its own monochrome hinting, at 24 px), once each.
# The defaults are timed too, and do more work by design: `--hinting auto`
# fits each glyph's horizontal strokes to rows of their own itself, and
# `--overflow fit`, where some ink leaves the cell (WenQuanYi Zen Hei at 24 px
# cuts 101 glyphs), draws the set again at 24 px and at 23 px to place it whole.
# All run on every core, and once more on one thread each.
#
# Usage: bench/font_image.sh [DOTMOLD_CLI]
#   DOTMOLD_CLI  the program to time (default: build/bin/dotmold-cli; build it in
#                Release for figures that mean something)
# Environment: RUNS (default 15) timed rounds, WARMUP (default 2),
#              FONT (default: the file fontconfig gives for "WenQuanYi Zen Hei",
#              the engine's default at 24 pixels).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$root/build/bin/dotmold-cli}"
runs="${RUNS:-15}"
warmup="${WARMUP:-2}"
threads="$(nproc)"

[[ -x "$cli" ]] || { echo "font_image.sh: no program at $cli" >&2; exit 1; }
. "$root/bench/alternate.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/dotmold-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

font="${FONT:-$(fc-match -f '%{file}' 'WenQuanYi Zen Hei')}"
index="$(fc-match -f '%{index}' "$font" 2>/dev/null || echo 0)"
[[ -f "$font" ]] || { echo "font_image.sh: no font file $font" >&2; exit 1; }

g++ -O2 -std=c++20 -o "$work/freetype_only" "$root/bench/freetype_only.cpp" \
    $(pkg-config --cflags --libs freetype2) -pthread

# The characters of every GBK slot, by Python's GBK codec (not dotmold's).
python3 - >"$work/codes.txt" <<'PY'
for first in range(0x81, 0xFF):
    for second in range(0x40, 0xFF):
        if second == 0x7F:
            continue
        try:
            text = bytes([first, second]).decode("gbk")
        except UnicodeDecodeError:
            continue
        if len(text) == 1:
            print("%X" % ord(text))
PY
echo "font: $font (face $index), program: $cli, $(wc -l <"$work/codes.txt") GBK characters," \
    "$threads threads, $runs rounds"
echo

image="--charset gbk --size 24 --font $font --output $work/gbk24.bin"
alternate "$runs" "$warmup" \
    "FreeType alone, $threads threads" \
    "$work/freetype_only $font 0 24 $threads <$work/codes.txt >/dev/null" \
    "font-image native clip, $threads threads" \
    "$cli font-image $image --hinting native --overflow clip >/dev/null 2>&1" \
    "font-image (defaults), $threads threads" \
    "$cli font-image $image >/dev/null 2>&1"
echo
alternate "$runs" "$warmup" \
    "FreeType alone, 1 thread" \
    "$work/freetype_only $font 0 24 1 <$work/codes.txt >/dev/null" \
    "font-image native clip, 1 thread" \
    "$cli font-image $image --hinting native --overflow clip --jobs 1 >/dev/null 2>&1" \
    "font-image (defaults), 1 thread" \
    "$cli font-image $image --jobs 1 >/dev/null 2>&1"
