#!/usr/bin/env bash
# scripts/ejecutar.sh builds only what the window needs: the target it
# asks compilar.sh for compiles the program's own sources (the program, the
# database maker, the SQLite extension) and no test, fuzz target or
# benchmark source. Asked of ninja, without building anything.
# Arguments: the build folder and the ninja program.
set -uo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
ninja="$2"

linea="$(grep -E '^[^#]*scripts/compilar\.sh"? ' "$RAIZ/scripts/ejecutar.sh")"
objetivos="$(sed -E 's/.*compilar\.sh"? +//' <<<"$linea")"
[ -n "$objetivos" ] || { echo "FALLA: ejecutar.sh no nombra qué compilar: $linea"; exit 1; }

# shellcheck disable=SC2086
if ! comandos="$("$ninja" -C "$build" -t commands $objetivos 2>&1)"; then
  echo "FALLA: ninja no conoce los objetivos '$objetivos': $comandos"; exit 1
fi
compilaciones="$(grep -E -- ' -c [^ ]+$| -c [^ ]+ ' <<<"$comandos" | grep -oE -- '-c [^ ]+' | sed 's/^-c //')"
cantidad="$(grep -c . <<<"$compilaciones")"
ajenos="$(grep -E '(^|/)(tests|bench)/' <<<"$compilaciones")"
if [ -n "$ajenos" ]; then
  echo "FALLA: ejecutar.sh compila fuentes que no son del programa:"; echo "$ajenos"; exit 1
fi
for salida in src/LX_TRANSP src/db/crear_base src/ado_sqlite_ext.so; do
  grep -qE -- "-o $salida( |$)" <<<"$comandos" || { echo "FALLA: no se genera $salida"; exit 1; }
done
echo "ejecutar.sh: $cantidad fuentes del programa, ninguna de pruebas: 2 passed, 0 failed"
