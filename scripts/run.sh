#!/usr/bin/env bash
# Sets up a Debian machine with what building and running need, builds the
# programs with their font data (no tests) and opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target dotmold dotmold-cli dotmold_font_data
exec build/bin/dotmold "$@"
