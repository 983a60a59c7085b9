#!/usr/bin/env bash
# Times `dotmold-cli fonts` (all four font data files rendered from the default
# Debian fonts and written) whole process, with hyperfine when it is installed,
# else with a loop timed by date.
#
# Usage: bench/fonts.sh [DOTMOLD_CLI]
#   DOTMOLD_CLI  the program to time (default: build/bin/dotmold-cli; build it in
#                Release for figures that mean something)
# Environment: RUNS (default 20) timed runs, WARMUP (default 3).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$root/build/bin/dotmold-cli}"
runs="${RUNS:-20}"
warmup="${WARMUP:-3}"

[[ -x "$cli" ]] || { echo "fonts.sh: no program at $cli" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/dotmold-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# One run first, so that a failure shows its message instead of a timing.
"$cli" fonts --dir "$work" >/dev/null
echo "program: $cli, $runs runs"

if command -v hyperfine >/dev/null; then
    hyperfine --shell=none --warmup "$warmup" --runs "$runs" --style basic \
        --command-name "dotmold-cli fonts" "$cli fonts --dir $work"
    exit 0
fi

for ((i = 0; i < warmup; ++i)); do "$cli" fonts --dir "$work" >/dev/null; done
start="$(date +%s.%N)"
for ((i = 0; i < runs; ++i)); do "$cli" fonts --dir "$work" >/dev/null; done
end="$(date +%s.%N)"
awk -v start="$start" -v end="$end" -v runs="$runs" \
    'BEGIN { printf "dotmold-cli fonts: %.1f ms a run (mean of %d)\n", (end - start) * 1000 / runs, runs }'
