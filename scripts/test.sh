#!/usr/bin/env bash
# Installs what is missing, builds from scratch-or-incrementally, and runs every test.
# PALOMBRA_SANITIZE=1 builds into build-asan/ with AddressSanitizer and UBSan instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${PALOMBRA_SANITIZE:-0}" = 1 ]; then
  export PALOMBRA_BUILD_DIR="${PALOMBRA_BUILD_DIR:-build-asan}"
  # Leaks inside system libraries that we cannot mend are listed, with their reasons, there.
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  ./scripts/setup.sh -DPALOMBRA_SANITIZE=ON
else
  ./scripts/setup.sh
fi
build="${PALOMBRA_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 900
