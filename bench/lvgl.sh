#!/usr/bin/env bash
# dotmold's LVGL fonts against lv_font_conv's on the same work: GB2312's 6,763
# hanzi and printable ASCII, at 16 and 24 pixels, 1 and 4 bits a pixel, as the
# C font (--format lvgl) and the binary font (--format lvgl-bin). Whole process
# against whole process, alternating in one run (bench/alternate.sh), each
# median as a ratio to lv_font_conv's; then each one's peak memory. The aim is
# at most 0.1 of lv_font_conv's time and at most its peak memory.
#
# Usage: bench/lvgl.sh [DOTMOLD_CLI]
#   DOTMOLD_CLI  the program to time (default: build/bin/dotmold-cli; a Release
#                build for figures that mean something)
# Environment: RUNS (default 5) timed rounds, WARMUP (default 1), FONT (default
#   GNU Unifont's OTF: lv_font_conv reads no .ttc), SIZES (default "16 24"),
#   BPPS (default "1 4"), FORMATS (default "lvgl lvgl-bin"), COMPRESS (default
#   none; rle: both programs compress the bitmaps above 1 bit a pixel, lv_font_conv
#   by its default, dotmold with --lvgl-compress rle), BEFORE (another build of
#   dotmold-cli, timed beside the first in the same rounds). Each output's size
#   follows.
# The peak memory line also gives one run's CPU time (user and system, every
# thread): dotmold draws an outline font's glyphs on several threads.
# Both draw the font's own hinting (lv_font_conv --autohint-off, dotmold
# --hinting native), so both draw the same glyphs.
# lv_font_conv is the one scripts/install-deps.sh installs into tests/peers.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$root/build/bin/dotmold-cli}"
peer="$root/tests/peers/node_modules/.bin/lv_font_conv"
runs="${RUNS:-5}"
warmup="${WARMUP:-1}"
font="${FONT:-/usr/share/fonts/opentype/unifont/unifont.otf}"

[[ -x "$cli" ]] || { echo "lvgl.sh: no program at $cli" >&2; exit 1; }
[[ -x "$peer" ]] || { echo "lvgl.sh: no lv_font_conv at $peer (run scripts/install-deps.sh)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "lvgl.sh: /usr/bin/time is needed (Debian package time)" >&2; exit 1; }
. "$root/bench/alternate.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/dotmold-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

python3 - "$work/text.txt" <<'PY'
import sys
chars = [chr(c) for c in range(0x20, 0x7F)]
for zone in range(16, 88):
    for position in range(1, 95):
        try:
            chars.append(bytes([0xA0 + zone, 0xA0 + position]).decode("gb2312"))
        except UnicodeDecodeError:
            pass
open(sys.argv[1], "w", encoding="utf-8").write("".join(chars))
PY
text="$(cat "$work/text.txt")"
echo "font: $font; $(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8").read()))' "$work/text.txt") characters"

for size in ${SIZES:-16 24}; do
  for bpp in ${BPPS:-1 4}; do
    for format in ${FORMATS:-lvgl lvgl-bin}; do
      peer_format=lvgl
      [[ "$format" == lvgl-bin ]] && peer_format=bin
      peer_compress=--no-compress
      ours_compress=
      if [[ "${COMPRESS:-none}" == rle ]]; then
        peer_compress=
        (( bpp > 1 )) && ours_compress="--lvgl-compress rle"
      fi
      peer_command="\"$peer\" --font \"$font\" --size $size --bpp $bpp --symbols \"\$text\" --format $peer_format $peer_compress --no-kerning --autohint-off -o \"$work/peer.out\" >/dev/null"
      ours_command="\"$cli\" glyphs --format $format --bpp $bpp $ours_compress --hinting native --font \"$font\" --size $size --input-file \"$work/text.txt\" >\"$work/ours.out\" 2>\"$work/ours.err\""
      echo
      echo "== $size px, $bpp bpp, $format"
      before=()
      [[ -n "${BEFORE:-}" ]] && before=("dotmold (before)" "${ours_command/\"$cli\"/\"$BEFORE\"}")
      alternate "$runs" "$warmup" lv_font_conv "$peer_command" dotmold "$ours_command" "${before[@]}"
      for name in lv_font_conv dotmold ${BEFORE:+before}; do
        command=$peer_command
        [[ $name == dotmold ]] && command=$ours_command
        [[ $name == before ]] && command=${before[1]}
        read -r kib cpu < <( { /usr/bin/time -f '%M %U %S' bash -c "text=\"\$(cat '$work/text.txt')\"; $command" ; } 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%s %.2f\n", $1, $2 + $3 }')
        output="$work/peer.out"
        [[ $name != lv_font_conv ]] && output="$work/ours.out"
        printf '%-14s peak RSS %8s KiB, CPU %6s s, output %9s bytes\n' "$name" "$kib" "$cpu" "$(wc -c <"$output")"
      done
    done
  done
done
