#!/usr/bin/env bash
# Peak memory of `dotmold-cli single` over long inputs: GB2312's 6,763 hanzi
# once, then 10,000, 50,000 and 100,000 characters (round and round), as a
# ratio to the output's size, and the same for what the run takes beyond an
# empty run's peak (the program and its libraries). The goal is at most 2.
#   bench/memory.sh [DOTMOLD_CLI]
# Environment: ENCODING (default utf-8) for the output, utf-8 or gbk.
# The program's own directory must hold the font files (a build tree's bin/).
set -euo pipefail
cd "$(dirname "$0")/.."

cli="${1:-${DOTMOLD_CLI:-build/bin/dotmold-cli}}"
[ -x "$cli" ] || { echo "no program at $cli (build first, or pass its path)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 1; }
fonts="$(dirname "$cli")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# N characters of GB2312 zones 16 to 87 in code order, as UTF-8.
characters() {
  python3 - "$1" <<'PY'
import sys
n = int(sys.argv[1])
pool = []
for zone in range(16, 88):
    for position in range(1, 95):
        try:
            pool.append(bytes([0xA0 + zone, 0xA0 + position]).decode("gb2312"))
        except UnicodeDecodeError:
            pass
sys.stdout.write("".join(pool[i % len(pool)] for i in range(n)))
PY
}

echo "output encoding: ${ENCODING:-utf-8}"
printf '%-12s %14s %14s %10s %12s %14s\n' characters "output bytes" "peak RSS KiB" seconds "RSS/output" \
  "added/output"
baseline=""
for n in 0 6763 10000 50000 100000; do
  characters "$n" >"$work/input.txt"
  /usr/bin/time -v -o "$work/time.txt" "$cli" --dir "$fonts" --encoding "${ENCODING:-utf-8}" \
    --input-file "$work/input.txt" single \
    >"$work/out.c"
  rss="$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time.txt")"
  elapsed="$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")"
  bytes="$(stat -c %s "$work/out.c")"
  [ -z "$baseline" ] && baseline=$rss
  ratio="-"
  added="-"
  if [ "$bytes" -gt 0 ]; then
    ratio="$(awk -v r="$rss" -v b="$bytes" 'BEGIN { printf "%.2f", r * 1024 / b }')"
    added="$(awk -v r="$rss" -v e="$baseline" -v b="$bytes" 'BEGIN { printf "%.2f", (r - e) * 1024 / b }')"
  fi
  printf '%-12s %14s %14s %10s %12s %14s\n' "$n" "$bytes" "$rss" "$elapsed" "$ratio" "$added"
done
