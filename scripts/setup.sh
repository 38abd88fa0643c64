#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones), then configures and
# builds into build/ (or $PALOMBRA_BUILD_DIR). Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config
          qt6-base-dev qt6-qpa-plugins qt6-image-formats-plugins libgl-dev
          libminizip-dev zlib1g-dev libsqlite3-dev
          libgtest-dev libbenchmark-dev
          fonts-liberation2 fonts-dejavu-core
          poppler-utils xvfb xauth zip unzip
          cups-daemon cups-client printer-driver-cups-pdf)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installazione dei pacchetti mancanti: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

build="${PALOMBRA_BUILD_DIR:-build}"
# A compiler cache, where the machine has one, makes rebuilds in several work trees cheap.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja "${launcher[@]}" "$@"
cmake --build "$build"
