#!/usr/bin/env bash
# Runs a check of what the program shows on a real display (a Python
# script of this folder that reads the screen back through pantalla_x.py)
# on a display of its own (Xvfb). Skipped, saying so, when Xvfb is not
# installed.
#   prueba_en_pantalla.sh SCRIPT.py ARGUMENTS...
set -uo pipefail
if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "SALTADA: falta Xvfb (paquetes xvfb y xauth, que instala scripts/dependencias.sh)"
  exit 77
fi
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
guion="$1"
shift
exec xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/python3 "$RAIZ/tests/scripts/$guion" "$@"
