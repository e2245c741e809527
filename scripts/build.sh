#!/usr/bin/env bash
# Configures and builds Ignova into build/ (executables in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${IGNOVA_BUILD_DIR:-build}"
BUILD_TYPE="${IGNOVA_BUILD_TYPE:-RelWithDebInfo}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE"
fi
cmake --build "$BUILD_DIR" --parallel
