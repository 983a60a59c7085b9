#!/usr/bin/env bash
# The page against dotmold-cli: the time to its first output and to all 6,763
# GB2312 hanzi at 16 px (goal: within 3x the native time), in one bit and at 4
# bits a pixel, and the size of every file of the site (goal: under 3 MB
# before compression). Needs the site
# (scripts/build-web.sh) and the page's test driver (scripts/install-deps.sh
# installs it).
#   bench/web.sh [SITE [DOTMOLD-CLI [ROUNDS]]]   default build-web/site build/bin/dotmold-cli 5
set -euo pipefail
cd "$(dirname "$0")/.."
site="$(cd "${1:-build-web/site}" && pwd)"
cli="$(cd "$(dirname "${2:-build/bin/dotmold-cli}")" && pwd)/$(basename "${2:-build/bin/dotmold-cli}")"
node --no-experimental-fetch bench/web.mjs "$site" "$cli" "${3:-5}"
node bench/web_size.mjs "$site"
