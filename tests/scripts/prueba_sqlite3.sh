#!/usr/bin/env bash
# The demo database opened with the sqlite3 shell: without the program's
# extension a change to a text column fails for lack of the SQLSERVER
# collation; with ".load" of the extension written next to the program it
# goes through, and the collation ignores letter case and trailing blanks.
# Arguments: the crear_base program and the extension file.
set -uo pipefail
crear_base="$1"
extension="$2"
command -v sqlite3 >/dev/null || { echo "FALLA: falta sqlite3 (paquete sqlite3)"; exit 1; }
trabajo="$(mktemp -d)"
trap 'rm -rf "$trabajo"' EXIT
base="$trabajo/demo.db"
"$crear_base" --demo "$base" >/dev/null || { echo "FALLA: crear_base"; exit 1; }
cambio="UPDATE ma_choferes SET apellido = 'Bustos' WHERE codigo = '   6';"

if salida="$(sqlite3 "$base" "$cambio" 2>&1)"; then
  echo "FALLA: el cambio pasó sin la extensión: $salida"; exit 1
fi
grep -q "SQLSERVER" <<<"$salida" || { echo "FALLA: error inesperado sin la extensión: $salida"; exit 1; }

salida="$(sqlite3 "$base" ".load ${extension%.so}" "$cambio" \
  "SELECT count(*) FROM ma_choferes WHERE codigo = '   6' AND apellido = 'BUSTOS  ';" 2>&1)" || {
  echo "FALLA: con la extensión: $salida"; exit 1; }
[ "$salida" = "1" ] || { echo "FALLA: la comparación dio '$salida' en lugar de 1"; exit 1; }
echo "sqlite3: 2 passed, 0 failed"
