#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits non-zero on any failure.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$ROOT/scripts/setup.sh"
cd "$ROOT/build"
# ctest's pg_stop stops the test cluster; this stops it too when ctest itself is interrupted.
trap '"$ROOT/tests/server/pgcluster.sh" stop "$ROOT/build/pgtest"' EXIT
ctest --output-on-failure -j 2
