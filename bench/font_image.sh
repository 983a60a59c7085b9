#!/usr/bin/env bash
# Times `dotmold-cli font-image --charset gbk --size 24` (every GBK slot, 24x24,
# written atomically) against FreeType alone rendering the same characters at
# the same size on the same number of threads (bench/freetype_only.cpp, built
# here), whole process against whole process, alternating them in one run, and
# prints each median as a ratio to FreeType's: the engine's overhead. The aim
# is 1.1 or less for `--hinting native --overflow clip`, which draws the same
# glyphs as FreeType alone (its own monochrome hinting, at 24 px), once each.
# The defaults are timed too, and do more work by design: `--hinting auto`
# draws each glyph with the font's own hinting and with its horizontal strokes
# fitted to rows of their own (the fine measure of the outline costs most) and
# keeps the one that parts more strokes; and `--overflow fit`, where a glyph is
# too large for the cell (WenQuanYi Zen Hei at 24 px: six of GBK), draws the
# set at 23 px. The glyphs that surely fit are not drawn at 24 px first, and
# those drawn there are not drawn again.
# All run on every core, and once more on one thread each. Given an EARLIER
# program (another build of dotmold-cli, e.g. of an older commit), its
# defaults are timed in the same rounds, for a before/after figure.
#
# Usage: bench/font_image.sh [DOTMOLD_CLI [EARLIER]]
#   DOTMOLD_CLI  the program to time (default: build/bin/dotmold-cli; build it in
#                Release for figures that mean something)
#   EARLIER      another dotmold-cli whose defaults are timed beside it
# Environment: RUNS (default 15) timed rounds, WARMUP (default 2),
#              FONT (default: the file fontconfig gives for "WenQuanYi Zen Hei",
#              the engine's default at 24 pixels).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$root/build/bin/dotmold-cli}"
earlier="${2:-}"
runs="${RUNS:-15}"
warmup="${WARMUP:-2}"
threads="$(nproc)"

[[ -x "$cli" ]] || { echo "font_image.sh: no program at $cli" >&2; exit 1; }
[[ -z "$earlier" || -x "$earlier" ]] || { echo "font_image.sh: no program at $earlier" >&2; exit 1; }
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
# The rounds on `threads` threads ("" for the default thread count).
rounds() {
  local label=$1 jobs=$2
  local extra=()
  if [[ -n "$earlier" ]]; then
    extra=("font-image (defaults, EARLIER), $label" \
           "$earlier font-image $image $jobs >/dev/null 2>&1")
  fi
  alternate "$runs" "$warmup" \
    "FreeType alone, $label" \
    "$work/freetype_only $font 0 24 ${3} <$work/codes.txt >/dev/null" \
    "font-image native clip, $label" \
    "$cli font-image $image --hinting native --overflow clip $jobs >/dev/null 2>&1" \
    "font-image (defaults), $label" \
    "$cli font-image $image $jobs >/dev/null 2>&1" \
    "${extra[@]}"
}
rounds "$threads threads" "" "$threads"
echo
rounds "1 thread" "--jobs 1" 1
