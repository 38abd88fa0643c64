#!/usr/bin/env bash
# Installs what is missing, builds, and starts PALOMBRA on a data folder (default: ./dati).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
folder="${1:-dati}"
mkdir -p "$folder"
exec "${PALOMBRA_BUILD_DIR:-build}/app/palombra" "$folder"
