#!/usr/bin/env bash
# A file-size limit does not end the program: started (headless) on the
# demo database with no file allowed to grow (ulimit -f 0), the program's
# writes fail and it goes on (its window or the box that tells the
# operator), instead of being ended by the system's signal. It is ended
# once it has waited SEGUNDOS seconds.
#   prueba_programa_limite_archivos.sh LX_TRANSP crear_base [SEGUNDOS]
set -uo pipefail
programa="$1"
crear_base="$2"
segundos="${3:-6}"
carpeta="$(mktemp -d)"
trap 'rm -rf "$carpeta"' EXIT
mkdir -p "$carpeta/programa" "$carpeta/tmp"
"$crear_base" --demo "$carpeta/demo.db" >/dev/null 2>&1 || { echo "FALLA: crear_base"; exit 1; }
HOME="$carpeta" LX_CARPETA_PROGRAMA="$carpeta/programa" TMP="$carpeta/tmp" TEMP="$carpeta/tmp" \
  QT_QPA_PLATFORM=offscreen timeout "$segundos" bash -c 'ulimit -f 0; exec "$0" "$1" >/dev/null 2>&1' \
  "$programa" "@Server=SQLITE;@DbName=$carpeta/demo.db;@Usuario=demo;@Password=demo;"
estado=$?
if [ "$estado" -ne 124 ]; then
  echo "FALLA: el programa terminó (estado $estado) en vez de seguir con el límite de tamaño de archivos"
  exit 1
fi
echo "el programa sigue con el límite de tamaño de archivos: 1 passed, 0 failed"
