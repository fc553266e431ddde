#!/usr/bin/env bash
# Installs the Debian packages that the build, the program and the tests need, then configures and builds.
set -euo pipefail

PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-webengine-dev libqt6sql6-sqlite
    libsqlite3-dev sqlite3 libsodium-dev libbenchmark-dev libstemmer-dev libxlsxwriter-dev
    python3 python3-openpyxl
    postgresql libpq-dev libqt6sql6-psql openssl
    xvfb xauth xdotool imagemagick openbox wmctrl x11-utils
    fonts-dejavu-core fonts-liberation2
    dpkg-dev file lintian appstream desktop-file-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Устанавливаются пакеты: ${missing[*]}"
    SUDO=()
    if [ "$(id -u)" -ne 0 ]; then
        SUDO=(sudo)
    fi
    "${SUDO[@]}" apt-get update
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$ROOT/build" -j "$(nproc)"
