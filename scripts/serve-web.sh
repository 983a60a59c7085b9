#!/usr/bin/env bash
# Serves the page (built by scripts/build-web.sh) on this machine only, for trying it.
#   serve-web.sh [PORT]   default 8080: http://127.0.0.1:PORT/
set -euo pipefail
cd "$(dirname "$0")/.."
site="build-web/site"
port="${1:-8080}"
[ -f "$site/index.html" ] || { echo "serve-web.sh: no site in $site; run scripts/build-web.sh first" >&2; exit 1; }
echo "serve-web.sh: http://127.0.0.1:$port/ (Ctrl+C stops it)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
