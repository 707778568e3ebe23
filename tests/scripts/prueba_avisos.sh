#!/usr/bin/env bash
# Every source of ours (src/, tests/, bench/) is compiled with the project's
# warning flags, -Werror among them when the build treats warnings as
# errors: no target of the tree, helper libraries included, builds outside
# them. Read from the build's compile_commands.json.
# Arguments: the build folder, then the flags every compilation must carry.
set -uo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
shift
comandos="$build/compile_commands.json"
[ -f "$comandos" ] || { echo "FALLA: falta $comandos"; exit 1; }
[ "$#" -gt 0 ] || { echo "FALLA: no se indicaron las banderas"; exit 1; }

# One line per compilation: the file, a tab, the command.
pares="$(awk '
  /^ *"command": / { sub(/^ *"command": "/, ""); sub(/",?$/, ""); comando = $0 }
  /^ *"file": /    { sub(/^ *"file": "/, "");    sub(/",?$/, ""); print $0 "\t" comando }
' "$comandos")"

fuentes=0
fallas=0
while IFS=$'\t' read -r archivo comando; do
  case "$archivo" in
    "$RAIZ"/src/* | "$RAIZ"/tests/* | "$RAIZ"/bench/*) ;;
    *) continue ;;   # what the build writes (moc, precompiled headers)
  esac
  fuentes=$((fuentes + 1))
  for bandera in "$@"; do
    if [[ " $comando " != *" $bandera "* ]]; then
      echo "FALLA: ${archivo#"$RAIZ"/} se compila sin $bandera"
      fallas=$((fallas + 1))
    fi
  done
done <<<"$pares"

[ "$fuentes" -gt 0 ] || { echo "FALLA: ninguna fuente del árbol en $comandos"; exit 1; }
[ "$fallas" -eq 0 ] || exit 1
echo "avisos: $fuentes fuentes compiladas con $*: 1 passed, 0 failed"
