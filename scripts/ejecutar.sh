#!/usr/bin/env bash
# Installs what is missing, builds what the window needs (the program, the
# database maker and the SQLite extension: no test, fuzz target or
# benchmark; scripts/pruebas.sh builds those), creates the demo database
# when missing, links the extension into the program folder and opens the
# program on the demo database. Runs from any folder.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$RAIZ/scripts/dependencias.sh"
"$RAIZ/scripts/compilar.sh" programa
BUILD_DIR="${BUILD_DIR:-$RAIZ/build}"
export LX_CARPETA_PROGRAMA="${LX_CARPETA_PROGRAMA:-$HOME/.local/share/LX_TRANSP}"
# A folder made here is the user's alone, as the program makes it.
[ -d "$LX_CARPETA_PROGRAMA" ] || mkdir -p -m 700 "$LX_CARPETA_PROGRAMA"
if [ -x "$BUILD_DIR/src/db/crear_base" ] && [ ! -f "$LX_CARPETA_PROGRAMA/demo.db" ]; then
  "$BUILD_DIR/src/db/crear_base" --demo "$LX_CARPETA_PROGRAMA/demo.db"
fi
# The SQLite extension beside the database, so that the sqlite3 shell loads
# it by one path from any folder (a link: it follows each build).
ln -sfn "$(cd "$BUILD_DIR/src" && pwd)/ado_sqlite_ext.so" "$LX_CARPETA_PROGRAMA/ado_sqlite_ext.so"
exec "$BUILD_DIR/src/LX_TRANSP" "@Server=SQLITE; @DbName=demo.db; @Usuario=demo; @Password=; @UsuarioLogeado=demo;" "$@"
