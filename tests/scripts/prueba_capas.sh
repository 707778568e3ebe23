#!/usr/bin/env bash
# The layers of docs/ARCHITECTURE.md hold in the tree: every file of src/
# includes headers only of its own library and of the ones its row of the
# table lets it use, and so does every library's DEPENDS (its
# CMakeLists.txt). A folder of src/ holding sources without a row fails too,
# so a new folder takes its place in the table before it is used.
# A row is named in "may use" by its folder (without src/); a folder of
# two libraries has a row for each, the second one named by its library
# (without _lib), and its files belong to the library whose SOURCES in the
# folder's CMakeLists.txt name them (else to the folder's first row).
# Argument (optional): the root of the tree to check (this one by default).
set -uo pipefail
RAIZ="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$RAIZ" || exit 1

# Rows "| layer | src/folder | library | may use | what it holds |" of the
# first table of the section "Layout and layers".
tabla="$(awk '/^## /{dentro = ($0 ~ /^## Layout and layers/); next}
  dentro && /^\|/{visto = 1; if ($0 ~ /^\| *[^|]*\| *src\//) print; next}
  visto{exit}' docs/ARCHITECTURE.md)"
[ -n "$tabla" ] || { echo "FALLA: no se encontró la tabla de capas en docs/ARCHITECTURE.md"; exit 1; }

recorta() { sed -E 's/^ +| +$//g' <<<"$1"; }
# Per row (its name): its folder, the names it may use; per library: its row.
declare -A permitidas carpetaDe fila primera
nombres=()
while IFS='|' read -r _ _ carpeta lib usa _; do
  carpeta="$(recorta "$carpeta")"
  lib="$(recorta "$lib")"
  nombre="${carpeta#src/}"
  if [ -n "${primera[$carpeta]:-}" ]; then nombre="${lib%_lib}"; else primera["$carpeta"]="$nombre"; fi
  nombres+=("$nombre")
  carpetaDe["$nombre"]="$carpeta"
  fila["$lib"]="$nombre"
  permitidas["$nombre"]=" $(recorta "$usa" | sed 's/,/ /g') "
done <<<"$tabla"
# The folders, the longest first, so src/printing/documents wins over src/printing.
mapfile -t carpetas < <(printf '%s\n' "${!primera[@]}" | awk '{print length, $0}' | sort -rn | cut -d' ' -f2-)

# Each library call of a CMakeLists.txt, one line: "name SOURCES ... DEPENDS ...".
llamadas() {
  tr '\n' ' ' <"$1" | grep -oE 'proyecto_biblioteca\([^)]*\)' | sed -E 's/^proyecto_biblioteca\(//; s/\)$//'
}
# The library of a shared folder whose SOURCES name file $2 of folder $1.
declare -A duenoArchivo
for c in "${carpetas[@]}"; do
  [ -f "$c/CMakeLists.txt" ] || continue
  while read -r lib resto; do
    fuentes="$(sed -E 's/.*SOURCES//; s/DEPENDS.*//' <<<"$resto")"
    for f in $fuentes; do [ -n "${fila[$lib]:-}" ] && duenoArchivo["$c/$f"]="${fila[$lib]}"; done
  done < <(llamadas "$c/CMakeLists.txt")
done

# The row a path of src/ belongs to ("" when none).
duena() {
  local c
  [ -n "${duenoArchivo[$1]:-}" ] && { echo "${duenoArchivo[$1]}"; return; }
  for c in "${carpetas[@]}"; do
    if [ "$1" = "$c" ] || [[ "$1" == "$c"/* ]]; then echo "${primera[$c]}"; return; fi
  done
}
# Whether row $1 may use row $2.
puede() {
  [ "$1" = "$2" ] && return 0
  local usa="${permitidas[$1]}"
  [[ "$usa" == *" every folder "* ]] || [[ "$usa" == *" $2 "* ]]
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
  # The library names after DEPENDS of each library of this folder's own
  # CMakeLists.txt.
  while read -r propia resto; do
    duenaLib="${fila[$propia]:-}"
    if [ -z "$duenaLib" ] || [ "${carpetaDe[$duenaLib]}" != "$c" ]; then
      falla "$c/CMakeLists.txt hace $propia, que no está en su fila de la tabla de capas"; continue
    fi
    for lib in $(grep -oE 'DEPENDS.*' <<<"$resto" | grep -oE '\b[a-z_]+_lib\b'); do
      otra="${fila[$lib]:-}"
      if [ -z "$otra" ]; then falla "$c/CMakeLists.txt usa $lib, que no está en la tabla de capas"; continue; fi
      puede "$duenaLib" "$otra" || falla "$c/CMakeLists.txt enlaza $lib a $propia ($otra no está entre lo que $duenaLib puede usar)"
    done
  done < <(llamadas "$c/CMakeLists.txt")
done

[ "$fallas" -eq 0 ] || exit 1
echo "capas: ${#nombres[@]} bibliotecas de ${#carpetas[@]} carpetas, inclusiones y bibliotecas dentro de la tabla: 1 passed, 0 failed"
