#!/usr/bin/env bash
# The busy cursor reaches the screen while the program waits for a locked
# database (cursor_espera.py), on a display of its own (Xvfb). Skipped,
# saying so, when Xvfb is not installed.
#   prueba_cursor_espera.sh LX_TRANSP CREAR_BASE
set -uo pipefail
if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "SALTADA: falta Xvfb (paquetes xvfb y xauth, que instala scripts/dependencias.sh)"
  exit 77
fi
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
exec xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/python3 "$RAIZ/tests/scripts/cursor_espera.py" "$1" "$2"
