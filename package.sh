#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package build/uchebnik_<version>_amd64.deb.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$ROOT/scripts/setup.sh"
cd "$ROOT/build"
cpack -G DEB
ls -1 "$ROOT"/build/uchebnik_*.deb
