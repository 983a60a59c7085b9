#!/usr/bin/env bash
# The page's tests: its core module against the native dotmold-cli (in Node.js),
# and the page itself in headless Chromium. Needs the site (scripts/build-web.sh).
#   run.sh   with DOTMOLD_SITE (default build-web/site) and DOTMOLD_CLI
#            (default build/bin/dotmold-cli)
set -euo pipefail
cd "$(dirname "$0")/../.."
site="${DOTMOLD_SITE:-build-web/site}"
cli="${DOTMOLD_CLI:-build/bin/dotmold-cli}"
[ -f "$site/index.html" ] || { echo "run.sh: no site in $site; run scripts/build-web.sh" >&2; exit 1; }
[ -x "$cli" ] || { echo "run.sh: no dotmold-cli at $cli; build the programs first" >&2; exit 1; }
DOTMOLD_SITE="$(cd "$site" && pwd)"
DOTMOLD_CLI="$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")"
export DOTMOLD_SITE DOTMOLD_CLI
[ -d tests/web/node_modules ] || (cd tests/web && npm ci --no-audit --no-fund)
node --no-experimental-fetch --test tests/web/*.test.mjs
