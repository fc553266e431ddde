#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program from its folder build/bin.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$ROOT/scripts/setup.sh"
exec "$ROOT/build/bin/uchebnik"
