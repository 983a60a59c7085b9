#!/usr/bin/env bash
# Times `dotmold-cli single` over all 6,763 GB2312 hanzi, whole process, against
# `xxd -i` over the same 216,416 glyph bytes (a plain byte-to-C-text formatter
# making about as much text), alternating the two in one run, and prints each
# median as a ratio to xxd's. The goal is at most 0.5.
#
# Usage: bench/single.sh [BUILD_DIR]   (default: build; build it in Release)
# Environment: RUNS (default 30) timed rounds, WARMUP (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cli="$build/bin/dotmold-cli"
runs="${RUNS:-30}"
warmup="${WARMUP:-3}"
command -v xxd >/dev/null || { echo "single.sh: xxd is not installed" >&2; exit 1; }
[ -x "$cli" ] || { echo "single.sh: no program at $cli" >&2; exit 1; }
. bench/alternate.sh
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

dir="$build/bin"
if [ ! -f "$dir/Hzk16.fnb" ]; then
  dir="$work"
  head -c 267616 /dev/urandom > "$dir/Hzk16.fnb"
fi

# The hanzi of GB2312: zones 16 to 87, positions 1 to 94, less the five empty
# positions at the end of zone 55; and the 32 bytes of each one's glyph slot.
python3 - "$dir/Hzk16.fnb" "$work/hanzi.txt" "$work/glyphs.bin" <<'PY'
import sys
font = open(sys.argv[1], "rb").read()
chars, glyphs = [], bytearray()
for zone in range(16, 88):
    for position in range(1, 95):
        if zone == 55 and position > 89:
            continue
        chars.append(bytes([zone + 0xA0, position + 0xA0]).decode("gb2312"))
        slot = ((zone - 1) * 94 + position - 1) * 32
        glyphs += font[slot:slot + 32]
assert len(chars) == 6763 and len(glyphs) == 216416, (len(chars), len(glyphs))
open(sys.argv[2], "w", encoding="utf-8").write("".join(chars))
open(sys.argv[3], "wb").write(glyphs)
PY

echo "program: $cli, $runs rounds, file system: $(stat -f -c %T "$work")"
xxd -i "$work/glyphs.bin" > "$work/xxd.c"
echo "xxd -i: $(wc -c < "$work/xxd.c") bytes of output"
for mode in "" "--vertical" "--vertical --byte-reverse"; do
  # shellcheck disable=SC2086
  "$cli" --dir "$dir" $mode --input-file "$work/hanzi.txt" single > "$work/out.c"
  echo
  echo "single over 6,763 characters ${mode:-(start-up settings)}:" \
    "$(wc -c < "$work/out.c") bytes of output, $(grep -c '^UBYTE' "$work/out.c") arrays"
  alternate "$runs" "$warmup" \
    "xxd -i (216,416 bytes)" "xxd -i $work/glyphs.bin > $work/xxd.c" \
    "dotmold-cli single ${mode:-}" \
    "$cli --dir $dir $mode --input-file $work/hanzi.txt single > $work/out.c"
done
