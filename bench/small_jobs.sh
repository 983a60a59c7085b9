#!/usr/bin/env bash
# Small jobs, as a firmware's CI and an editor run them many times: each
# dotmold-cli command against what it cannot do without, alternating them in
# one run, whole process against whole process.
#   glyphs   an ASCII GFX font at 24 px, against FreeType alone opening the same
#            font and rendering the same 95 glyphs (bench/freetype_only.cpp);
#            with the default hinting (auto, which fits each glyph's strokes
#            and so draws more than FreeType alone) and with --hinting native
#            (the glyphs FreeType alone draws)
#   scan, build --check, decode
#            on examples/menu and a small glyph file, against cat reading the
#            same files (a process that reads them and does nothing else):
#            for build --check, every file it reads (dotmold.toml, the sources
#            it scans, the Hzk16 and 8x16 ASCII font files and the outputs it
#            compares), as strace shows them
# The aim is 1.3 or less for each. Each job is timed twice: by the wall clock
# around the process, then by the CPU time the process itself took (user and
# system, bench/child_cpu.cpp), which this machine's load moves far less.
#
# Usage: bench/small_jobs.sh [DOTMOLD_CLI]
#   DOTMOLD_CLI  the program to time (default: build/bin/dotmold-cli, in Release)
# Environment: RUNS (default 40), WARMUP (default 3), FONT (default: the file
#              fontconfig gives for "DejaVu Sans", else "WenQuanYi Zen Hei").
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="$(realpath "${1:-$root/build/bin/dotmold-cli}")"
runs="${RUNS:-40}"
warmup="${WARMUP:-3}"
[[ -x "$cli" ]] || { echo "small_jobs.sh: no program at $cli" >&2; exit 1; }
. "$root/bench/alternate.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/dotmold-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

font="${FONT:-$(fc-match -f '%{file}' 'DejaVu Sans')}"
[[ -f "$font" ]] || font="$(fc-match -f '%{file}' 'WenQuanYi Zen Hei')"
g++ -O2 -std=c++20 -o "$work/freetype_only" "$root/bench/freetype_only.cpp" \
    $(pkg-config --cflags --libs freetype2) -pthread
g++ -O2 -std=c++20 -o "$work/child_cpu" "$root/bench/child_cpu.cpp"
cpu="$work/child_cpu"
python3 -c 'print("".join(chr(c) for c in range(0x20, 0x7F)), end="")' >"$work/ascii.txt"
python3 -c 'print("\n".join("%x" % c for c in range(0x20, 0x7F)))' >"$work/codes.txt"

echo "== glyphs: an ASCII GFX font at 24 px from $font"
alternate "$runs" "$warmup" \
    "freetype_only (95 glyphs)" "$work/freetype_only '$font' 0 24 1 <$work/codes.txt >/dev/null" \
    "dotmold-cli glyphs --format gfx" \
    "$cli glyphs --font '$font' --size 24 --proportional --format gfx --input-file $work/ascii.txt >/dev/null 2>&1" \
    "dotmold-cli glyphs --format gfx --hinting native" \
    "$cli glyphs --font '$font' --size 24 --proportional --format gfx --hinting native --input-file $work/ascii.txt >/dev/null 2>&1"
echo "   CPU time:"
alternate_values "$runs" "$warmup" \
    "freetype_only (95 glyphs)" "$cpu $work/freetype_only '$font' 0 24 1 <$work/codes.txt" \
    "dotmold-cli glyphs --format gfx" \
    "$cpu $cli glyphs --font '$font' --size 24 --proportional --format gfx --input-file $work/ascii.txt" \
    "dotmold-cli glyphs --format gfx --hinting native" \
    "$cpu $cli glyphs --font '$font' --size 24 --proportional --format gfx --hinting native --input-file $work/ascii.txt"

project="$work/menu"
cp -r "$root/examples/menu" "$project"
(cd "$project" && "$cli" build >/dev/null)
sources=$(cd "$project" && find src -type f | sort | tr '\n' ' ')
encoding=$(sed -n 's/^encoding *= *"\(.*\)"/\1/p' "$project/dotmold.toml" | head -n 1)
encoding=${encoding:-utf-8}
"$cli" --dir "$project" glyphs --font "$font" --size 16 中文 >"$work/glyphs.c" 2>/dev/null ||
    "$cli" glyphs --size 16 中文 >"$work/glyphs.c"

# The files build --check reads, in the order it reads them (the outputs'
# lines of the project file name them; the font files lie beside dotmold-cli).
bin="$(dirname "$cli")"
scanned=$(sed -n 's/^sources *= *\[\(.*\)\]/\1/p' "$project/dotmold.toml" | tr -d '",')
outputs=$(sed -n 's/^\(c_source\|header\|image\) *= *"\(.*\)"/\2/p' "$project/dotmold.toml" | tr '\n' ' ')
checked="dotmold.toml $scanned $bin/Hzk16.fnb $bin/GBASCII_8x16.fnb $outputs"

echo "== scan on examples/menu"
alternate "$runs" "$warmup" \
    "cat (dotmold.toml and the sources)" "(cd $project && cat dotmold.toml $sources >/dev/null)" \
    "dotmold-cli scan" "(cd $project && $cli scan --source-encoding $encoding $sources >/dev/null 2>&1)"
echo "   CPU time:"
alternate_values "$runs" "$warmup" \
    "cat (dotmold.toml and the sources)" "$cpu -C $project cat dotmold.toml $sources" \
    "dotmold-cli scan" "$cpu -C $project $cli scan --source-encoding $encoding $sources"

echo "== build --check on examples/menu"
alternate "$runs" "$warmup" \
    "cat (every file build --check reads)" "(cd $project && cat $checked >/dev/null)" \
    "dotmold-cli build --check" "(cd $project && $cli build --check >/dev/null)"
echo "   CPU time:"
alternate_values "$runs" "$warmup" \
    "cat (every file build --check reads)" "$cpu -C $project cat $checked" \
    "dotmold-cli build --check" "$cpu -C $project $cli build --check"

echo "== decode of two glyphs' C"
alternate "$runs" "$warmup" \
    "cat (the glyph file)" "cat $work/glyphs.c >/dev/null" \
    "dotmold-cli decode --plain" "$cli decode --plain $work/glyphs.c >/dev/null"
echo "   CPU time:"
alternate_values "$runs" "$warmup" \
    "cat (the glyph file)" "$cpu cat $work/glyphs.c" \
    "dotmold-cli decode --plain" "$cpu $cli decode --plain $work/glyphs.c"
