#!/usr/bin/env bash
# Configures and builds the tree into build/ (or $BUILD_DIR), with
# $TAREAS parallel jobs (all the processors by default): everything, or
# only the targets named as arguments ("programa": what the window needs).
# A compiler warning fails the build (PROYECTO_WERROR, also turned on in a
# tree configured without it). The progress lines are left out; warnings
# and errors are shown. A failed configuration or build stops here with the
# compiler's messages and a non-zero status.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$RAIZ/build}"
TAREAS="${TAREAS:-$(nproc)}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$RAIZ" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROYECTO_WERROR=ON >/dev/null
elif ! grep -qx 'PROYECTO_WERROR:BOOL=ON' "$BUILD_DIR/CMakeCache.txt"; then
  cmake -S "$RAIZ" -B "$BUILD_DIR" -DPROYECTO_WERROR=ON >/dev/null
fi
OBJETIVOS=()
for objetivo in "$@"; do OBJETIVOS+=(--target "$objetivo"); done
if ! cmake --build "$BUILD_DIR" "${OBJETIVOS[@]}" -- -j"$TAREAS" 2>&1 | sed -u '/^\[[0-9]*\/[0-9]*\] /d'; then
  echo "compilar.sh: la compilación falló (mensajes arriba)" >&2
  exit 1
fi
