#!/usr/bin/env bash
# Sets up a Debian machine, builds dotmold (plain and with ASan+UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs="$(nproc)"
export CTEST_OUTPUT_ON_FAILURE=1

echo "== Release build (warnings as errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOTMOLD_WERROR=ON -DDOTMOLD_BUILD_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --timeout 600

echo "== the page (the core with emscripten, in headless Chromium)"
bash scripts/build-web.sh --native build/bin
bash tests/web/run.sh

echo "== sanitizer build (ASan+UBSan)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOTMOLD_SANITIZE=ON -DDOTMOLD_WERROR=ON -DDOTMOLD_BUILD_TESTS=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --timeout 900

if [ -x scripts/fuzz.sh ]; then
  echo "== brief fuzz runs"
  bash scripts/fuzz.sh --brief
fi
