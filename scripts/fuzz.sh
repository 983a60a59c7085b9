#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, ASan+UBSan) in build-fuzz/ and runs them.
#   scripts/fuzz.sh --brief          each harness a few seconds (the test command's run)
#   scripts/fuzz.sh --time SECONDS   each harness SECONDS long, all at once, one job each
#   scripts/fuzz.sh --replay         only run every corpus input once
# Inputs that find new coverage are added to a work corpus under build-fuzz/;
# a crash leaves its input as build-fuzz/runs-<mode>/<harness>/crash-* and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=brief
seconds=5
case "${1:---brief}" in
  --brief) ;;
  --time)
    mode=long
    seconds="${2:?--time needs SECONDS}"
    ;;
  --replay) mode=replay ;;
  *)
    echo "usage: $0 [--brief | --time SECONDS | --replay]" >&2
    exit 2
    ;;
esac

root="$PWD"
build=build-fuzz
harnesses=(commands_text font_files cli_arguments c_source patch_file picture gfx_font glyph_engine
  source_scanner subset_image project_file styled_source font_formats strike_file image_records)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DDOTMOLD_FUZZ=ON -DDOTMOLD_SANITIZE=ON \
  -DDOTMOLD_BUILD_UI=OFF -DDOTMOLD_BUILD_TESTS=OFF -DDOTMOLD_BUILD_FONTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${harnesses[@]/%/_fuzzer}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if [ -f tests/lsan.supp ]; then export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"; fi

if [ "$mode" = replay ]; then
  for harness in "${harnesses[@]}"; do
    "$build/bin/${harness}_fuzzer" -runs=0 "fuzz/corpus/$harness" 2>&1 | tail -n 1
  done
  exit 0
fi

# One harness: the committed seeds are read, new inputs go to the work corpus.
run_harness() {
  local harness="$1" time="$2"
  local out="$build/runs-$mode/$harness"
  # The project-file reader meets inputs up to its file bound (256 KiB), where
  # deep nesting overflowed the stack; the others stop at 16 KiB.
  local max_len=16384
  if [ "$harness" = project_file ]; then max_len=262144; fi
  mkdir -p "$out/corpus"
  (cd "$out" && "$root/$build/bin/${harness}_fuzzer" -max_total_time="$time" -timeout=20 \
    -rss_limit_mb=4096 -max_len="$max_len" -print_final_stats=1 \
    corpus "$root/fuzz/corpus/$harness") >"$out/log" 2>&1
}

status=0
pids=()
for harness in "${harnesses[@]}"; do
  run_harness "$harness" "$seconds" &
  pids+=($!)
done
for i in "${!harnesses[@]}"; do
  harness="${harnesses[$i]}"
  log="$build/runs-$mode/$harness/log"
  if wait "${pids[$i]}"; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  coverage="$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)"
  printf '%-14s %-6s %10s runs  %s\n' "$harness" "$result" "${runs:-?}" "${coverage:-}"
  if [ "$result" = FAILED ]; then
    grep -E 'invariant broken|ERROR: |SUMMARY|Test unit written' "$log" | head -n 20 >&2 || true
  fi
done
exit "$status"
