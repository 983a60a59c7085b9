#!/usr/bin/env bash
# Installs everything dotmold needs to build, run and test, from Debian's packages.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config file dpkg-dev libcli11-dev
  # core and font builder
  libfreetype-dev libfontconfig-dev fontconfig libpng-dev
  # fonts the builder renders from, and the window's fonts
  xfonts-wqy xfonts-base unifont fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei
  # window, and the picture reader (QtGui reads PNG and BMP itself; its JPEG and
  # GIF readers are plugins of libqt6gui6); zlib for the picture tests' fixtures
  qt6-base-dev libgl-dev zlib1g-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xclip xdotool x11-utils hyperfine time python3
  jq strace libxcb-damage0-dev
  # compilers the generated source is checked with, and the 8051 simulator
  sdcc sdcc-ucsim gcc-arm-none-eabi libnewlib-arm-none-eabi gcc-avr avr-libc binutils-avr
  # packaging checks
  desktop-file-utils appstream
)

if [ "$(id -u)" -eq 0 ]; then
  sudo=""
else
  sudo="sudo"
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
