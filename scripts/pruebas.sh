#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
#
#   scripts/pruebas.sh                  normal build in build/ (or $BUILD_DIR)
#   scripts/pruebas.sh --sanitizadores  AddressSanitizer + UndefinedBehaviorSanitizer
#                                       build in build-san/ (or $BUILD_DIR)
set -euo pipefail
# A test that runs longer than this fails (seconds).
LIMITE=300
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$RAIZ/scripts/dependencias.sh"
if [ "${1:-}" = "--sanitizadores" ]; then
  export BUILD_DIR="${BUILD_DIR:-$RAIZ/build-san}"
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    BANDERAS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    cmake -S "$RAIZ" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROYECTO_WERROR=ON \
      -DCMAKE_C_FLAGS="$BANDERAS" -DCMAKE_CXX_FLAGS="$BANDERAS" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
      -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  fi
  # Leaks inside the system libraries (fonts, Qt's caches, ODBC drivers)
  # are theirs, and so is a read the ODBC driver makes through strtol
  # (scripts/asan.supp); faults and leaks of our own code are reported.
  export ASAN_OPTIONS="suppressions=$RAIZ/scripts/asan.supp:detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
  export LSAN_OPTIONS="suppressions=$RAIZ/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
  # Instrumented code runs many times slower: the print-line tests that
  # build thousands of rows take minutes under the sanitizers on a busy
  # machine, against two seconds in the normal build.
  LIMITE=900
fi
"$RAIZ/scripts/compilar.sh"
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-$RAIZ/build}"
ctest --output-on-failure -j"$(nproc)" --timeout "$LIMITE"
