#!/usr/bin/env bash
# Redraws the README's picture example: dotmold's logo, drawn for the project by
# dotmold_readme_logo (MIT, as the rest), and what a 128x64 SSD1306 shows of it
# through `dotmold-cli image`, once for each dither; and the STM32 example's menu
# on a 128x64 screen.
#   scripts/readme-image.sh [BUILD_DIR]     (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
# The logo's drawing program is built with the tests.
cmake -S . -B "$build" -DDOTMOLD_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target dotmold_readme_logo dotmold-cli
"$build/bin/dotmold_readme_logo" docs/images/logo.png
for dither in none bayer4 floyd-steinberg atkinson; do
  "$build/bin/dotmold-cli" image --size 128x64 --display SSD1306 --dither "$dither" \
    --preview "docs/images/logo-ssd1306-$dither.png" docs/images/logo.png >/dev/null
done

# The STM32 example's menu, drawn by its own page-buffer renderer on the host
# (with the font files of this build) and shown as a 128x64 SSD1306 shows it.
cli="$(pwd)/$build/bin/dotmold-cli"
menu=$(mktemp -d)
trap 'rm -rf "$menu"' EXIT
cp -r examples/stm32-menu/. "$menu"
rm -rf "$menu/generated" "$menu/build"
make --no-print-directory -C "$menu" DOTMOLD_CLI="$cli" DOTMOLD_DIR="$(pwd)/$build/bin" shot >/dev/null
"$cli" decode --size 128x64 --display SSD1306 --binary --scale 4 \
  --png docs/images/menu-128x64.png "$menu/build/menu-shot.bin" >/dev/null
