#!/usr/bin/env bash
# The program shows its boxes: started (headless) on a database it cannot
# open, it waits at the box that tells the operator so, and does not stop
# for lack of the Qt boxes (which it installs itself: instalaVentanasQt).
# It is ended once it has waited SEGUNDOS seconds.
#   prueba_programa_muestra_cuadros.sh LX_TRANSP [SEGUNDOS]
set -uo pipefail
programa="$1"
segundos="${2:-6}"
carpeta="$(mktemp -d)"
trap 'rm -rf "$carpeta"' EXIT
mkdir -p "$carpeta/programa" "$carpeta/tmp"
HOME="$carpeta" LX_CARPETA_PROGRAMA="$carpeta/programa" TMP="$carpeta/tmp" TEMP="$carpeta/tmp" \
  QT_QPA_PLATFORM=offscreen timeout "$segundos" "$programa" \
  "@Server=SQLITE;@DbName=$carpeta/no/existe.db;@Usuario=u;@Password=p;" >"$carpeta/salida" 2>&1
estado=$?
if [ "$estado" -ne 124 ]; then
  echo "FALLA: el programa terminó (estado $estado) en vez de esperar en su cuadro:"
  cat "$carpeta/salida"
  exit 1
fi
if grep -q instalaVentanasQt "$carpeta/salida"; then
  echo "FALLA: el programa no instaló sus cuadros:"; cat "$carpeta/salida"; exit 1
fi
echo "el programa espera en su cuadro: 1 passed, 0 failed"
