#!/usr/bin/env bash
# Builds the Debian package of Veltra SCHOOL (Release) into $BUILD_DIR (build-package by default).
#   scripts/package.sh            -> build-package/veltra-school_<version>-<build>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-package}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRA_BUILD_TESTS=OFF -DVELTRA_BUILD_BENCHMARKS=OFF
cmake --build "$BUILD_DIR" -j "$JOBS" --target veltra-school app
(cd "$BUILD_DIR" && cpack -G DEB)
ls "$BUILD_DIR"/*.deb
