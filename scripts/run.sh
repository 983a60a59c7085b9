#!/usr/bin/env bash
# Sets up a Debian machine, builds dotmold with its font data and opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
exec build/bin/dotmold "$@"
