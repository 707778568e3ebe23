#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/ (or
# $BUILD_FUZZ) and runs each target for the given time, starting from its
# seed corpus (tests/fuzz/corpus/<target>; what the run finds goes to
# build-fuzz/corpus/<target>, crashes to build-fuzz/hallazgos/).
#
#   scripts/fuzz.sh [seconds per target, 600] [target ...]
#
# $TAREAS parallel compiler jobs (4 by default). New inputs are at most
# $LARGO_MAXIMO bytes (8192); the larger seeds (deep
# nesting) are still run whole.
#
# Prints the executions of each target; ends with an error when a target
# crashed, hung, leaked or broke its property.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SEGUNDOS="${1:-600}"
shift || true
TODOS=(linea_comando sql_sqlite oracle seleccion definicion reporte_guardado
       ini bases catalogo_anchos odbc patron_like busqueda_servidor listado_ftp)
OBJETIVOS=("$@")
if ((${#OBJETIVOS[@]} == 0)); then OBJETIVOS=("${TODOS[@]}"); fi

"$RAIZ/scripts/dependencias.sh" --fuzz
BUILD_FUZZ="${BUILD_FUZZ:-$RAIZ/build-fuzz}"
if [ ! -f "$BUILD_FUZZ/build.ninja" ]; then
  BANDERAS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  CC=clang CXX=clang++ cmake -S "$RAIZ" -B "$BUILD_FUZZ" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPROYECTO_FUZZ=ON -DPROYECTO_WERROR=ON -DCMAKE_C_FLAGS="$BANDERAS" -DCMAKE_CXX_FLAGS="$BANDERAS" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
BINARIOS=()
for o in "${OBJETIVOS[@]}"; do BINARIOS+=("fuzz_$o"); done
BUILD_DIR="$BUILD_FUZZ" TAREAS="${TAREAS:-4}" "$RAIZ/scripts/compilar.sh" "${BINARIOS[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$RAIZ/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
mkdir -p "$BUILD_FUZZ/hallazgos" "$BUILD_FUZZ/registros"
fallas=0
resumen=""
for o in "${OBJETIVOS[@]}"; do
  trabajo="$BUILD_FUZZ/corpus/$o"
  mkdir -p "$trabajo"
  registro="$BUILD_FUZZ/registros/$o.log"
  echo "== $o: $SEGUNDOS s"
  estado=0
  "$BUILD_FUZZ/tests/fuzz/fuzz_$o" -max_total_time="$SEGUNDOS" -timeout=30 -rss_limit_mb=2560 \
    -max_len="${LARGO_MAXIMO:-8192}" \
    -print_final_stats=1 -artifact_prefix="$BUILD_FUZZ/hallazgos/$o-" \
    "$trabajo" "$RAIZ/tests/fuzz/corpus/$o" >"$registro" 2>&1 || estado=$?
  ejecuciones=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$registro" | grep -o '[0-9]*$' | tail -1)
  if [ "$estado" -ne 0 ]; then
    fallas=$((fallas + 1))
    resumen+="$o: FALLA (salida $estado, ver $registro)"$'\n'
  else
    resumen+="$o: ${ejecuciones:-?} ejecuciones en $SEGUNDOS s"$'\n'
  fi
done
printf '%s' "$resumen"
test "$fallas" -eq 0
