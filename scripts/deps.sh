#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libfreetype-dev libfontconfig-dev libvorbis-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-motoya-l-cedar
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libpixman-1-dev libpng-dev
  clang libclang-rt-14-dev
  sound-theme-freedesktop alsa-utils
  xvfb libx11-dev libxtst-dev x11-utils xfonts-base
  openbox dbus-daemon fcitx5 fcitx5-anthy
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
