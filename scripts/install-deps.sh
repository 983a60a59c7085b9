#!/usr/bin/env bash
# Installs what dotmold needs from Debian's packages.
#   install-deps.sh         everything: building, running, testing, benchmarks, packaging checks
#   install-deps.sh --run   only what building and running the programs need (scripts/run.sh)
set -euo pipefail

# Building and running: the programs, their font data and the window.
run_packages=(
  # build; dpkg-dev gives dpkg-buildflags, Debian's hardening flags
  cmake ninja-build g++ pkg-config dpkg-dev libcli11-dev
  # core and font builder
  libfreetype-dev libfontconfig-dev fontconfig libpng-dev
  # project files
  libtomlplusplus-dev
  # fonts the builder renders from, and the window's fonts
  xfonts-wqy xfonts-base fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei
  # a Latin outline font with its own hinting, for the metrics and GFX tests
  fonts-dejavu-core
  # Unicode's East Asian Width table, against which the half-width cells are tested
  unicode-data
  # window, and the picture reader (QtGui reads PNG and BMP itself; its JPEG and
  # GIF readers are plugins of libqt6gui6)
  qt6-base-dev libgl-dev
  # Qt's own texts in Chinese: the context menus and file dialogs Qt draws
  qt6-translations-l10n
)

# Testing, fuzzing, benchmarks and the packaging checks.
test_packages=(
  clang libclang-rt-14-dev file unifont
  # zlib for the picture tests' fixtures
  zlib1g-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xclip xdotool x11-utils hyperfine time python3
  jq strace libxcb-damage0-dev
  # compilers the generated source is checked with, and the 8051 simulator
  sdcc sdcc-ucsim gcc-arm-none-eabi libnewlib-arm-none-eabi gcc-avr avr-libc binutils-avr
  # the STM32 example is built by its Makefile
  make
  # X11's BDF converter, a real client of the BDF fonts
  xfonts-utils
  # packaging checks
  desktop-file-utils appstream lintian
  # the page: its core with emscripten (FreeType from its source package, which
  # dpkg-dev unpacks), tested in headless Chromium
  emscripten chromium
  # the page's binary files compressed tighter than zlib does (web/tools/make-site.mjs)
  zopfli
)

case "${1:-}" in
  --run) packages=("${run_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [--run]" >&2
    exit 2
    ;;
esac

if [ "$(id -u)" -eq 0 ]; then
  sudo=""
else
  sudo="sudo"
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
# npm drives the page's tests; a Node.js from elsewhere brings its own.
if [ -z "${1:-}" ] && ! command -v npm >/dev/null; then
  missing+=(npm)
fi
if [ "${#missing[@]}" -gt 0 ]; then
  $sudo apt-get update
  # The downloaded packages go to a cache of this run's own, removed once they
  # are installed: the builds and tests that follow need that disk.
  downloads="$(mktemp -d "${TMPDIR:-/tmp}/dotmold-apt.XXXXXX")"
  trap '$sudo rm -rf "$downloads"' EXIT
  mkdir -p "$downloads/partial"
  chmod 755 "$downloads" "$downloads/partial"
  if id _apt >/dev/null 2>&1; then
    $sudo chown _apt "$downloads/partial"  # apt downloads as its own user
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o "Dir::Cache::Archives=$downloads/" \
    install -y --no-install-recommends "${missing[@]}"
  $sudo rm -rf "$downloads"
  trap - EXIT
fi

# The page's test driver (puppeteer-core, as the committed lock pins it).
if [ -z "${1:-}" ]; then
  web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  if [ ! -d "$web_tests/node_modules" ] || [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules" ]; then
    (cd "$web_tests" && npm ci --no-audit --no-fund)
    touch "$web_tests/node_modules"
  fi
fi

# The real peers the font formats are compared with (lv_font_conv, as the
# committed lock pins it).
if [ -z "${1:-}" ]; then
  peers="$(cd "$(dirname "$0")/.." && pwd)/tests/peers"
  if [ ! -d "$peers/node_modules" ] || [ "$peers/package-lock.json" -nt "$peers/node_modules" ]; then
    (cd "$peers" && npm ci --no-audit --no-fund)
    touch "$peers/node_modules"
  fi
fi
