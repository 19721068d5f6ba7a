#!/usr/bin/env bash
# Installs what is missing, builds (Release) and starts the app.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j "$(nproc)" --target veltra-school app
exec "$BUILD_DIR/veltra-school" "$@"
