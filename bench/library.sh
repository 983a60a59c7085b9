#!/usr/bin/env bash
# Times `dotmold-cli library` in each scan mode and bit order against a durable
# copy of the font file (dd with conv=fsync: the same bytes, written and
# flushed), whole process against whole process, alternating them in one run,
# and prints each median as a ratio to dd's. The goal is to stay at about 0.9.
# A plain cp, which does not flush, is shown for comparison.
#
# Usage: bench/library.sh [DOTMOLD_CLI]
#   DOTMOLD_CLI  the program to time (default: build/bin/dotmold-cli; build it in
#                Release for figures that mean something)
# Environment: RUNS (default 30) timed rounds, WARMUP (default 3).
#
# The font is $FONT when set, else build/bin/Hzk16.fnb when it exists, else
# 267,616 random bytes. The image is written atomically, with an fsync before
# the rename; strace (when installed) shows how much of a run the fsync takes.
# Both programs spend most of a run waiting for the disk, so on a machine
# whose disk others use the ratios move by a few hundredths from run to run:
# quote the median of several runs (RUNS=101 takes a few seconds).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$root/build/bin/dotmold-cli}"
runs="${RUNS:-30}"
warmup="${WARMUP:-3}"
size=267616

[[ -x "$cli" ]] || { echo "library.sh: no program at $cli" >&2; exit 1; }
. "$root/bench/alternate.sh"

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
echo "font: $source ($size bytes), program: $cli, file system: $(stat -f -c %T "$work"), $runs rounds"
echo

alternate "$runs" "$warmup" \
    "dd conv=fsync (durable copy)" "dd if=$work/Hzk16.fnb of=$work/copy-fsync.bin conv=fsync status=none" \
    "cp (no flush)" "cp $work/Hzk16.fnb $work/copy.bin" \
    "library" "$cli --dir $work library >/dev/null 2>&1" \
    "library --byte-reverse" "$cli --dir $work --byte-reverse library >/dev/null 2>&1" \
    "library --vertical" "$cli --dir $work --vertical library >/dev/null 2>&1" \
    "library --vertical --byte-reverse" "$cli --dir $work --vertical --byte-reverse library >/dev/null 2>&1"

if command -v strace >/dev/null; then
    # Time spent in fsync, from strace over 20 runs.
    flush=0
    for _ in $(seq 20); do
        strace -f -T -e trace=fsync -o "$work/strace.log" "$cli" --dir "$work" library >/dev/null 2>&1
        flush=$((flush + $(awk -F'<' '/fsync/ { sub(/>.*/, "", $2); s += $2 * 1000000 }
                                      END { printf "%d", s }' "$work/strace.log")))
    done
    echo
    echo "fsync: $((flush / 20)) µs a run of library (under strace)"
fi
