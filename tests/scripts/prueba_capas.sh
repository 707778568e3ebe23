#!/usr/bin/env bash
# The layers of docs/ARCHITECTURE.md hold in the tree: every file of src/
# includes headers only of its own folder and of the folders its row of the
# table lets it use, and so does every library's DEPENDS (its
# CMakeLists.txt). A folder of src/ holding sources without a row fails too,
# so a new folder takes its place in the table before it is used.
# Argument (optional): the root of the tree to check (this one by default).
set -uo pipefail
RAIZ="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$RAIZ" || exit 1

# Rows "| layer | src/folder | library | may use | what it holds |" of the
# section "Layout and layers".
tabla="$(awk '/^## /{dentro = ($0 ~ /^## Layout and layers/); next} dentro && /^\| *[^|]*\| *src\//' docs/ARCHITECTURE.md)"
[ -n "$tabla" ] || { echo "FALLA: no se encontró la tabla de capas en docs/ARCHITECTURE.md"; exit 1; }

recorta() { sed -E 's/^ +| +$//g' <<<"$1"; }
declare -A permitidas biblioteca
carpetas=()
while IFS='|' read -r _ _ carpeta lib usa _; do
  carpeta="$(recorta "$carpeta")"
  carpetas+=("$carpeta")
  biblioteca["$(recorta "$lib")"]="$carpeta"
  permitidas["$carpeta"]=" $(recorta "$usa" | sed 's/,/ /g') "
done <<<"$tabla"
# The longest folder first, so src/printing/documents wins over src/printing.
mapfile -t carpetas < <(printf '%s\n' "${carpetas[@]}" | awk '{print length, $0}' | sort -rn | cut -d' ' -f2-)

# The row a path of src/ belongs to ("" when none).
duena() {
  local c
  for c in "${carpetas[@]}"; do
    if [ "$1" = "$c" ] || [[ "$1" == "$c"/* ]]; then echo "$c"; return; fi
  done
}
# Whether folder $1 may use folder $2.
puede() {
  [ "$1" = "$2" ] && return 0
  local usa="${permitidas[$1]}"
  [[ "$usa" == *" every folder "* ]] || [[ "$usa" == *" ${2#src/} "* ]]
}

fallas=0
falla() { echo "FALLA: $*"; fallas=$((fallas + 1)); }

while IFS= read -r archivo; do
  propia="$(duena "$archivo")"
  if [ -z "$propia" ]; then falla "$archivo: su carpeta no está en la tabla de capas"; continue; fi
  while IFS= read -r incluido; do
    [ -e "src/$incluido" ] || continue   # Qt, the system, a generated file
    otra="$(duena "src/$incluido")"
    puede "$propia" "$otra" || falla "$archivo incluye $incluido ($otra no está entre lo que $propia puede usar)"
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$archivo")
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

for c in "${carpetas[@]}"; do
  [ -f "$c/CMakeLists.txt" ] || continue
  # The library names after DEPENDS of this folder's own CMakeLists.txt.
  for lib in $(tr '\n' ' ' <"$c/CMakeLists.txt" | grep -oE 'DEPENDS[^)]*' | grep -oE '\b[a-z_]+_lib\b'); do
    otra="${biblioteca[$lib]:-}"
    if [ -z "$otra" ]; then falla "$c/CMakeLists.txt usa $lib, que no está en la tabla de capas"; continue; fi
    puede "$c" "$otra" || falla "$c/CMakeLists.txt enlaza $lib ($otra no está entre lo que $c puede usar)"
  done
done

[ "$fallas" -eq 0 ] || exit 1
echo "capas: ${#carpetas[@]} carpetas, inclusiones y bibliotecas dentro de la tabla: 1 passed, 0 failed"
