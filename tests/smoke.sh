#!/usr/bin/env bash
# The built program under Xvfb, driven as a person would: the splash shows, "Запустить" opens the
# textbook, a topic shows its page, "На главную" and "Выйти" end the program with exit code 0.
# Screenshots go to build/screenshots/ for a person to look at.
set -euo pipefail
PROGRAM_DIR="$1"
SHOTS="$2"
mkdir -p "$SHOTS"
WORK="$(mktemp -d)"
trap 'kill "${APP_PID:-}" "${XVFB_PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT

# Run a copy of the program folder so the build's own accounts are never touched.
cp -r "$PROGRAM_DIR" "$WORK/Мой учебник"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$WORK/display")"
unset QT_QPA_PLATFORM

"$WORK/Мой учебник/uchebnik" >"$WORK/app.log" 2>&1 &
APP_PID=$!

wait_for_window() { # name
    for _ in $(seq 150); do
        if xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; then return 0; fi
        kill -0 "$APP_PID" 2>/dev/null || { echo "program ended early"; cat "$WORK/app.log"; exit 1; }
        sleep 0.2
    done
    echo "no window '$1'"; cat "$WORK/app.log"; exit 1
}
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.5}"; }

wait_for_window Form9
sleep 1
import -window root "$SHOTS/splash.png"

click 85 692 1 # "Запустить"
wait_for_window "Зорелан"
# Expand "Тезисы лекций" with a double click, then click its first topic.
xdotool mousemove 60 25 click --repeat 2 --delay 80 1
sleep 0.5
click 90 38 4
import -window root "$SHOTS/textbook.png"
kill -0 "$APP_PID"

click 20 11 1   # "Файл"
click 50 36 1   # "На главную"
if xdotool search --onlyvisible --name "^Зорелан\$" >/dev/null 2>&1; then
    echo "the textbook window is still visible after 'На главную'"; exit 1
fi
click 933 692 0 # "Выйти"
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$APP_PID" 2>/dev/null; then echo "the program did not end after 'Выйти'"; exit 1; fi
set +e
wait "$APP_PID"
rc=$?
set -e
APP_PID=
echo "exit code $rc"
[ "$rc" -eq 0 ]
