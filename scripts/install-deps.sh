#!/usr/bin/env bash
# Installs what building, running and testing Mirovane needs on Debian 12 (as root).
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libstb-dev zlib1g-dev libjpeg62-turbo-dev libpng-dev libx11-dev
  libfontconfig-dev fonts-dejavu-core
  xvfb xdotool imagemagick x11-utils bc openbox
  man-db desktop-file-utils xscreensaver xsecurelock
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
