#!/usr/bin/env bash
# font-image on the default threads (one a core) against --jobs 1, for each
# kind of source: an outline font (WenQuanYi Zen Hei, GBK at 24x24), a PCF
# strike (WenQuanYi Bitmap Song, GBK at 16x16), a BDF of the same strike made
# here (every GBK character, 3.6 MB) and an HZK image (the build's Hzk16 font
# file, GB2312 at 16x16). Time: the two alternating in one run, whole process,
# the default's median as a ratio to --jobs 1's; the aim is at most 1.0.
# Peak memory (/usr/bin/time's maximum resident set, median of the rounds):
# the default's as a ratio to --jobs 1's; the aim is at most 1.5. Each pair of
# images is compared byte for byte.
#
# Usage: bench/font_image_threads.sh [DOTMOLD_CLI]
#   DOTMOLD_CLI  the program to time (default: build/bin/dotmold-cli, in Release;
#                its directory must hold Hzk16.fnb)
# Environment: RUNS (default 15) timed rounds, WARMUP (default 2).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="$(realpath "${1:-$root/build/bin/dotmold-cli}")"
runs="${RUNS:-15}"
warmup="${WARMUP:-2}"
[[ -x "$cli" ]] || { echo "font_image_threads.sh: no program at $cli" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "font_image_threads.sh: /usr/bin/time is needed" >&2; exit 1; }
. "$root/bench/alternate.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/dotmold-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

outline="$(fc-match -f '%{file}' 'WenQuanYi Zen Hei')"
pcf="$(fc-list 'WenQuanYi Bitmap Song:pixelsize=16' file | head -n 1 | sed 's/: *$//')"
[[ -f "$pcf" ]] || { echo "font_image_threads.sh: no 16 px WenQuanYi Bitmap Song (xfonts-wqy)" >&2; exit 1; }
hzk="$(dirname "$cli")/Hzk16.fnb"
[[ -f "$hzk" ]] || { echo "font_image_threads.sh: no $hzk" >&2; exit 1; }
python3 - >"$work/gbk.txt" <<'PY'
chars = []
for first in range(0x81, 0xFF):
    for second in range(0x40, 0xFF):
        if second == 0x7F:
            continue
        try:
            text = bytes([first, second]).decode("gbk")
        except UnicodeDecodeError:
            continue
        if len(text) == 1:
            chars.append(text)
print("".join(chars), end="")
PY
"$cli" glyphs --format bdf --font "$pcf" --size 16 --missing blank --input-file "$work/gbk.txt" \
    >"$work/song16.bdf" 2>/dev/null
echo "program: $cli, $(nproc) cores, $runs rounds"
echo "BDF: $(wc -c <"$work/song16.bdf") bytes from $pcf"

# peak_kb COMMAND...: the median of RUNS maximum resident sets, in KB.
peak_kb() {
  local i
  for ((i = 0; i < runs; ++i)); do
    /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1
  done | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

run_kind() {
  local name=$1
  shift
  local one=("$cli" font-image "$@" --jobs 1 --output "$work/one.bin")
  local all=("$cli" font-image "$@" --output "$work/all.bin")
  echo
  echo "== $name: font-image $*"
  alternate "$runs" "$warmup" \
      "--jobs 1" "${one[*]} >/dev/null 2>&1" \
      "default threads" "${all[*]} >/dev/null 2>&1"
  cmp -s "$work/one.bin" "$work/all.bin" ||
    { echo "font_image_threads.sh: the images of $name differ" >&2; exit 1; }
  local kb_one kb_all
  kb_one=$(peak_kb "${one[@]}")
  kb_all=$(peak_kb "${all[@]}")
  awk -v a="$kb_one" -v b="$kb_all" \
    'BEGIN { printf "peak memory: --jobs 1 %.1f MB, default threads %.1f MB: %.2fx\n", a / 1024, b / 1024, b / a }'
}

run_kind "outline font" --charset gbk --size 24 --font "$outline"
run_kind "PCF" --charset gbk --size 16 --font "$pcf"
run_kind "BDF" --charset gbk --size 16 --font "$work/song16.bdf"
run_kind "HZK image" --charset gb2312 --size 16 --font "hzk:$hzk"
