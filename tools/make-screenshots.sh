#!/usr/bin/env bash
# Shoots the windows of the built program for the user manual (content/html/manual/img/).
# Run after a build: tools/make-screenshots.sh [build folder]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
OUT="$ROOT/content/html/manual/img"
cmake --build "$BUILD" --target uchebnik-screenshots program_folder
WORK="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
trap 'kill $XVFB_PID 2>/dev/null || true; rm -rf "$WORK"' EXIT
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
# The date in the results table is written in the Russian short form, as a user here sees it.
DISPLAY=":$(cat "$WORK/display")" QT_QPA_PLATFORM=xcb LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 "$BUILD/tools/uchebnik-screenshots" "$BUILD/bin" "$OUT"
