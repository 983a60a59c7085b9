#!/usr/bin/env bash
# Times `dotmold-cli single` over all 6,763 GB2312 hanzi, whole process.
# Usage: bench/single.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cli="$build/bin/dotmold-cli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The hanzi of GB2312: zones 16 to 87, positions 1 to 94, less the five empty
# positions at the end of zone 55.
python3 - "$work/hanzi.txt" <<'PY'
import sys
chars = []
for zone in range(16, 88):
    for position in range(1, 95):
        if zone == 55 and position > 89:
            continue
        chars.append(bytes([zone + 0xA0, position + 0xA0]).decode("gb2312"))
assert len(chars) == 6763, len(chars)
open(sys.argv[1], "w", encoding="utf-8").write("".join(chars))
PY

dir="$build/bin"
if [ ! -f "$dir/Hzk16.fnb" ]; then
  dir="$work"
  head -c 267616 /dev/urandom > "$dir/Hzk16.fnb"
fi

for mode in "" "--vertical --byte-reverse"; do
  echo "single over 6,763 characters ${mode:-(start-up settings)}"
  # shellcheck disable=SC2086
  "$cli" --dir "$dir" $mode --input-file "$work/hanzi.txt" single > "$work/out.c"
  echo "  output: $(wc -c < "$work/out.c") bytes, $(grep -c '^UBYTE' "$work/out.c") arrays"
  if command -v hyperfine > /dev/null; then
    hyperfine --warmup 2 --runs 10 -N --style basic \
      "$cli --dir $dir $mode --input-file $work/hanzi.txt single --encoding utf-8" 2>&1 \
      | grep -E "Time|Range"
  else
    start=$(date +%s.%N)
    for _ in 1 2 3 4 5; do "$cli" --dir "$dir" $mode --input-file "$work/hanzi.txt" single > /dev/null; done
    echo "  mean: $(echo "($(date +%s.%N) - $start) / 5" | bc -l) s"
  fi
done
