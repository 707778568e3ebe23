#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need; quiet and
# quick when nothing is missing.
set -euo pipefail

PAQUETES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev sqlite3
  unixodbc-dev unixodbc libsqliteodbc tdsodbc
  libcurl4-openssl-dev
  qt6-serialport-dev
  poppler-utils unrtf python3-xlrd fonts-dejavu-core
  qt6-translations-l10n
  xvfb xauth ccache
  libx11-6 libxfixes3 libxtst6
  python3-pyftpdlib
  qtkeychain-qt6-dev
  python3-aiosmtpd openssl
  cups-client
  bindfs
)

# scripts/fuzz.sh also needs clang and its libFuzzer and sanitizer runtimes.
if [ "${1:-}" = "--fuzz" ]; then
  PAQUETES+=(clang libclang-rt-dev)
fi

faltan=()
for p in "${PAQUETES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    faltan+=("$p")
  fi
done

if ((${#faltan[@]})); then
  echo "Instalando: ${faltan[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
fi
