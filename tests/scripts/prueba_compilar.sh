#!/usr/bin/env bash
# scripts/compilar.sh on a one-file project whose source does not compile:
# the script must end with a non-zero status and show the compiler's
# message. Then the source is mended and the same script must succeed.
# A warning fails its build as well: in a folder it configures and in one
# configured before without warnings as errors (PROYECTO_WERROR off).
set -uo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
trabajo="$(mktemp -d)"
trap 'rm -rf "$trabajo"' EXIT
mkdir -p "$trabajo/scripts"
cp "$RAIZ/scripts/compilar.sh" "$trabajo/scripts/"
cat >"$trabajo/CMakeLists.txt" <<'FIN'
cmake_minimum_required(VERSION 3.25)
project(Roto LANGUAGES CXX)
add_executable(roto roto.cpp)
FIN
echo 'int main() { return sin_declarar; }' >"$trabajo/roto.cpp"

salida="$(BUILD_DIR="$trabajo/build" TAREAS=1 bash "$trabajo/scripts/compilar.sh" 2>&1)"
estado=$?
if [ "$estado" -eq 0 ]; then
  echo "FALLA: compilar.sh terminó bien con un fuente que no compila"; echo "$salida"; exit 1
fi
if ! grep -q "sin_declarar" <<<"$salida"; then
  echo "FALLA: no se ve el mensaje del compilador"; echo "$salida"; exit 1
fi

echo 'int main() { return 0; }' >"$trabajo/roto.cpp"
if ! salida="$(BUILD_DIR="$trabajo/build" TAREAS=1 bash "$trabajo/scripts/compilar.sh" 2>&1)"; then
  echo "FALLA: compilar.sh falló con un fuente correcto"; echo "$salida"; exit 1
fi
[ -x "$trabajo/build/roto" ] || { echo "FALLA: no se generó el programa"; exit 1; }

cat >"$trabajo/CMakeLists.txt" <<'FIN'
cmake_minimum_required(VERSION 3.25)
project(Aviso LANGUAGES CXX)
option(PROYECTO_WERROR "Treat the project's warnings as errors" OFF)
add_executable(aviso aviso.cpp)
target_compile_options(aviso PRIVATE -Wall $<$<BOOL:${PROYECTO_WERROR}>:-Werror>)
FIN
echo 'int main() { int sin_usar; return 0; }' >"$trabajo/aviso.cpp"
cmake -S "$trabajo" -B "$trabajo/antes" -G Ninja >/dev/null || { echo "FALLA: no se configuró"; exit 1; }
for carpeta in nueva antes; do
  if salida="$(BUILD_DIR="$trabajo/$carpeta" TAREAS=1 bash "$trabajo/scripts/compilar.sh" 2>&1)"; then
    echo "FALLA: compilar.sh terminó bien con una advertencia (carpeta $carpeta)"; echo "$salida"; exit 1
  fi
  if ! grep -q "sin_usar" <<<"$salida"; then
    echo "FALLA: no se ve la advertencia (carpeta $carpeta)"; echo "$salida"; exit 1
  fi
done
echo "compilar.sh: 4 passed, 0 failed"
