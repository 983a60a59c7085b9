#!/usr/bin/env bash
# Times `dotmold-cli library` in each scan mode and bit order against copying the
# font file with cp, whole process against whole process, and prints each
# command's median time as a ratio to cp's. The goal is at most 1.5.
#
# Usage: bench/library.sh [DOTMOLD_CLI]
#   DOTMOLD_CLI  the program to time (default: build/bin/dotmold-cli; build it in
#                Release for figures that mean something)
# Environment: RUNS (default 50) timed runs per command, WARMUP (default 10).
#
# The font is $FONT when set, else build/bin/Hzk16.fnb when it exists, else
# 267,616 random bytes.
# The image is written atomically, with an fsync before the rename; a second
# reference, dd with conv=fsync, copies the font with the same flush, and
# strace (when installed) shows how much of a run the fsync takes.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$root/build/bin/dotmold-cli}"
runs="${RUNS:-50}"
warmup="${WARMUP:-10}"
size=267616

for tool in hyperfine jq; do
    command -v "$tool" >/dev/null || { echo "library.sh: $tool is not installed" >&2; exit 1; }
done
[[ -x "$cli" ]] || { echo "library.sh: no program at $cli" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/dotmold-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

font="${FONT:-$root/build/bin/Hzk16.fnb}"
if [[ -f "$font" ]]; then
    head -c "$size" "$font" >"$work/Hzk16.fnb"
    source="$font"
else
    head -c "$size" /dev/urandom >"$work/Hzk16.fnb"
    source="random bytes"
fi
[[ "$(stat -c %s "$work/Hzk16.fnb")" == "$size" ]] || {
    echo "library.sh: the font must hold $size bytes" >&2
    exit 1
}
echo "font: $source ($size bytes), program: $cli, file system: $(stat -f -c %T "$work")"

names=(cp "cp+fsync (dd)" horizontal "horizontal, byte reverse" vertical "vertical, byte reverse")
commands=(
    "cp $work/Hzk16.fnb $work/copy.bin"
    "dd if=$work/Hzk16.fnb of=$work/copy-fsync.bin conv=fsync status=none"
    "$cli --dir $work library"
    "$cli --dir $work --byte-reverse library"
    "$cli --dir $work --vertical library"
    "$cli --dir $work --vertical --byte-reverse library"
)
arguments=()
for i in "${!names[@]}"; do arguments+=(--command-name "${names[$i]}" "${commands[$i]}"); done

hyperfine --shell=none --warmup "$warmup" --runs "$runs" --style basic \
    --export-json "$work/times.json" "${arguments[@]}" >"$work/hyperfine.log" 2>&1 || {
    cat "$work/hyperfine.log" >&2
    exit 1
}

echo
# Medians, which a busy machine disturbs less than means.
printf '%-26s %10s %10s %10s %8s\n' command "median ms" "mean ms" "± ms" "× cp"
jq -r '.results as $r | ($r[0].median) as $cp | $r[] |
       [.command, (.median * 1000), (.mean * 1000), (.stddev * 1000), (.median / $cp)] | @tsv' \
    "$work/times.json" |
    while IFS=$'\t' read -r name median mean stddev ratio; do
        printf '%-26s %10.2f %10.2f %10.2f %8.2f\n' "$name" "$median" "$mean" "$stddev" "$ratio"
    done

if command -v strace >/dev/null; then
    # Time spent in fsync, from strace over 20 runs, as a share of the plain
    # horizontal run (where the image work is least).
    flush=0
    for _ in $(seq 20); do
        strace -f -T -e trace=fsync -o "$work/strace.log" "$cli" --dir "$work" library 2>/dev/null
        flush=$((flush + $(awk -F'<' '/fsync/ { sub(/>.*/, "", $2); s += $2 * 1000000 }
                                      END { printf "%d", s }' "$work/strace.log")))
    done
    median=$(jq '.results[2].median * 1000000 | floor' "$work/times.json")
    echo
    echo "fsync: $((flush / 20)) µs a run, $((100 * flush / 20 / median))% of the horizontal" \
        "run's median ($median µs)"
fi
