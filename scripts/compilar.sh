#!/usr/bin/env bash
# Configures and builds the tree into build/ (or $BUILD_DIR).
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$RAIZ/build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$RAIZ" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" -- -j"$(nproc)" | grep -v '^\[' || true
test "${PIPESTATUS[0]}" -eq 0
