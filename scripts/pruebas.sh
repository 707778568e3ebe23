#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$RAIZ/scripts/dependencias.sh"
"$RAIZ/scripts/compilar.sh"
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-$RAIZ/build}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
