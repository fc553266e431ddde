#!/usr/bin/env bash
# Whole-process wall time of the program's start-up against a bare Qt program, under Xvfb;
# prints the median of RUNS runs of each. Usage: bench/startup.sh [build folder] [runs]
set -euo pipefail
BUILD="${1:-build}"
RUNS="${2:-11}"
cmake --build "$BUILD" --target bench_startup_program bench_startup_bare program_folder >/dev/null
WORK="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
trap 'kill $XVFB_PID 2>/dev/null || true; rm -rf "$WORK"' EXIT
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$WORK/display")"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {
    for _ in $(seq "$RUNS"); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        echo $((($(date +%s%N) - start) / 1000000))
    done | median
}
program=$(measure "$BUILD/bench/bench_startup_program" "$BUILD/bin")
bare=$(measure "$BUILD/bench/bench_startup_bare")
echo "program start-up: ${program} ms (median of $RUNS)"
echo "bare Qt window:   ${bare} ms (median of $RUNS)"
