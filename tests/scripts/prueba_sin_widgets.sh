#!/usr/bin/env bash
# The data layer and the programs built on it alone load Qt Core and no
# other Qt library (no Widgets, Gui, DBus, Network...): what a built file
# loads is read from the dynamic loader (ldd: its needed libraries and
# theirs). Files after --sin-qt load no Qt library at all.
#   prueba_sin_widgets.sh FILE... [--sin-qt FILE...]
set -uo pipefail
fallas=0
revisados=0
sinQt=0
for archivo in "$@"; do
  if [ "$archivo" = "--sin-qt" ]; then sinQt=1; continue; fi
  if [ ! -f "$archivo" ]; then echo "FALLA: $archivo no existe"; fallas=$((fallas + 1)); continue; fi
  if ! carga="$(ldd "$archivo" 2>&1)"; then
    echo "FALLA: ldd no pudo leer $archivo: $carga"; fallas=$((fallas + 1)); continue
  fi
  qt="$(grep -oE 'libQt[0-9]*[A-Za-z]+\.so[.0-9]*' <<<"$carga" | sort -u)"
  if [ "$sinQt" -eq 1 ]; then sobra="$qt"; else sobra="$(grep -vE '^libQt[0-9]*Core\.so' <<<"$qt")"; fi
  if [ -n "$sobra" ]; then
    echo "FALLA: $(basename "$archivo") carga $(tr '\n' ' ' <<<"$sobra")"
    fallas=$((fallas + 1))
  fi
  revisados=$((revisados + 1))
done
[ "$revisados" -gt 0 ] || { echo "FALLA: ningún archivo que revisar"; exit 1; }
[ "$fallas" -eq 0 ] || exit 1
echo "sin widgets: $revisados archivos cargan a lo sumo Qt Core: 1 passed, 0 failed"
