#!/usr/bin/env bash
# The built program under Xvfb with a window manager (openbox) that keeps the top 24 pixels out of the
# work area, as a panel would. The textbook window's frame, title bar included, must lie inside the work
# area both maximised and restored, also after it is hidden and shown again; the about window must offer
# maximising, obey it and come back to its fixed size. Screenshots go to the folder given second.
set -euo pipefail
PROGRAM_DIR="$1"
SHOTS="$2"
mkdir -p "$SHOTS"
WORK="$(mktemp -d)"
cleanup() {
    kill "${APP_PID:-}" 2>/dev/null || true
    kill "${WM_PID:-}" 2>/dev/null || true
    kill "${XVFB_PID:-}" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- program output:"
    cat "$WORK/app.log" 2>/dev/null || true
    echo "--- window manager output:"
    cat "$WORK/wm.log" 2>/dev/null || true
    exit 1
}

# Runs the command every 0.1 s until it succeeds; fails with the description after the given seconds.
wait_until() { # seconds description command...
    local tries=$(($1 * 10)) what="$2"
    shift 2
    for _ in $(seq "$tries"); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        if [ -n "${APP_PID:-}" ] && ! kill -0 "$APP_PID" 2>/dev/null; then fail "the program ended while waiting for $what"; fi
        sleep 0.1
    done
    fail "timed out waiting for $what"
}

# Run a copy of the program folder so the build's own accounts are never touched, and keep the program's
# and the window manager's settings out of the user's.
cp -r "$PROGRAM_DIR" "$WORK/Мой учебник"
export XDG_CONFIG_HOME="$WORK/config"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
wait_until 10 "Xvfb" test -s "$WORK/display"
export DISPLAY=":$(cat "$WORK/display")"
unset QT_QPA_PLATFORM

grep -q '<top>0</top>' /etc/xdg/openbox/rc.xml || fail "/etc/xdg/openbox/rc.xml has no top margin to set"
sed 's|<top>0</top>|<top>24</top>|' /etc/xdg/openbox/rc.xml >"$WORK/rc.xml"
openbox --config-file "$WORK/rc.xml" >"$WORK/wm.log" 2>&1 &
WM_PID=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' && xprop -root _NET_WORKAREA | grep -q '='; }
wait_until 30 "openbox to manage the screen" wm_ready

# The work area as "x y width height": the first desktop's part of _NET_WORKAREA.
read -r AX AY AW AH < <(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d ',' | cut -d' ' -f1-4)
[ "$AY" -eq 24 ] && [ "$AH" -eq 744 ] || fail "work area $AX,$AY ${AW}x$AH, not the screen less 24 pixels at the top"

window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
# The client area of a window as "x y width height" on the screen.
client() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
# The window manager's frame around it: "left right top bottom".
extents() { xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ','; }
# The outer rectangle, decoration included, as "x y width height".
frame() {
    local x y w h l r t b
    read -r x y w h < <(client "$1")
    read -r l r t b < <(extents "$1")
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
frame_is() { [ "$(frame "$1")" = "$2" ]; }
states() { xprop -id "$1" _NET_WM_STATE; }
maximised() { states "$1" | grep -q _NET_WM_STATE_MAXIMIZED_VERT && states "$1" | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
restored() { ! states "$1" | grep -q _NET_WM_STATE_MAXIMIZED; }
sized() { [ "$(client "$1" | cut -d' ' -f3-4)" = "$2 $3" ]; }
visible() { [ -n "$(window "$1")" ]; }
hidden() { [ -z "$(window "$1")" ]; }

check_in_work_area() { # id what
    local x y w h t
    read -r x y w h < <(frame "$1")
    t=$(extents "$1" | cut -d' ' -f3)
    [ "$t" -gt 0 ] || fail "$2 has no title bar (frame extents $(extents "$1"))"
    if [ "$x" -lt "$AX" ] || [ "$y" -lt "$AY" ] || [ $((x + w)) -gt $((AX + AW)) ] || [ $((y + h)) -gt $((AY + AH)) ]; then
        fail "$2: frame $x,$y ${w}x$h (title bar $t pixels) is not inside the work area $AX,$AY ${AW}x$AH"
    fi
    echo "$2: frame $x,$y ${w}x$h inside the work area $AX,$AY ${AW}x$AH"
}
set_maximised() { # id add|remove
    wmctrl -i -r "$1" -b "$2,maximized_vert,maximized_horz"
}
# Clicks at a point of a window's client area.
click_in() { # id x y
    local x y w h
    read -r x y w h < <(client "$1")
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
}
visible_windows() { xdotool search --onlyvisible --classname '^uchebnik$' 2>/dev/null | sort; }
window_added() { [ -n "$(comm -13 <(echo "$1") <(visible_windows))" ]; }
# Picks an item of the textbook's main menu by keys: "Файл" is clicked open, then the keys move on.
textbook_menu() { # keys...
    local before
    before=$(visible_windows)
    click_in "$(window Зорелан)" 20 11
    wait_until 10 "the menu 'Файл' to open" window_added "$before"
    xdotool key --delay 80 "$@"
}
# Drags the bottom right corner of a window's frame by dx, dy.
drag_corner() { # id dx dy
    local x y w h
    read -r x y w h < <(frame "$1")
    x=$((x + w - 2))
    y=$((y + h - 2))
    xdotool mousemove "$x" "$y" sleep 0.2 mousedown 1 sleep 0.2 mousemove $((x + $2 / 2)) $((y + $3 / 2)) \
        sleep 0.2 mousemove $((x + $2)) $((y + $3)) sleep 0.2 mouseup 1
}
open_textbook() {
    local splash
    wait_until 30 "the splash window" visible Form9
    splash=$(window Form9)
    # "Запустить" at its designed place in the splash window, wherever that window is.
    click_in "$splash" $((48 + 37)) $((680 + 12))
    wait_until 30 "the textbook window" visible Зорелан
    wait_until 10 "the textbook window to be maximised" maximised "$(window Зорелан)"
}

"$WORK/Мой учебник/uchebnik" >"$WORK/app.log" 2>&1 &
APP_PID=$!

# The splash has no frame and covers the work area.
wait_until 30 "the splash window" visible Form9
[ "$(client "$(window Form9)")" = "$AX $AY $AW $AH" ] ||
    fail "the splash window is at $(client "$(window Form9)"), not on the work area $AX $AY $AW $AH"

open_textbook
TEXTBOOK=$(window Зорелан)
check_in_work_area "$TEXTBOOK" "textbook maximised"
import -window root "$SHOTS/wm-textbook-maximised.png"

set_maximised "$TEXTBOOK" remove
wait_until 10 "the textbook window to be restored" restored "$TEXTBOOK"
wait_until 10 "the restored textbook window to fill the work area" \
    frame_is "$TEXTBOOK" "$AX $AY $AW $AH"
check_in_work_area "$TEXTBOOK" "textbook restored"
import -window root "$SHOTS/wm-textbook-restored.png"

# Hidden by "На главную" while maximised and shown again: maximised again, and restored it still fits.
set_maximised "$TEXTBOOK" add
wait_until 10 "the textbook window to be maximised again" maximised "$TEXTBOOK"
textbook_menu Down Return # "На главную"
wait_until 10 "the textbook window to hide after 'На главную'" hidden Зорелан
open_textbook
TEXTBOOK=$(window Зорелан)
check_in_work_area "$TEXTBOOK" "textbook shown again, maximised"
set_maximised "$TEXTBOOK" remove
wait_until 10 "the textbook window to be restored again" restored "$TEXTBOOK"
wait_until 10 "the textbook window shown again to fill the work area when restored" \
    frame_is "$TEXTBOOK" "$AX $AY $AW $AH"
check_in_work_area "$TEXTBOOK" "textbook shown again, restored"

# "Справка" > "О программе".
textbook_menu Right Right Return
wait_until 10 "the about window" visible "Справочная информация"
ABOUT=$(window "Справочная информация")
sized "$ABOUT" 1022 645 || fail "the about window is $(client "$ABOUT"), not 1022x645"
for action in _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT; do
    xprop -id "$ABOUT" _NET_WM_ALLOWED_ACTIONS | grep -q "$action" ||
        fail "the window manager does not allow $action for the about window: $(xprop -id "$ABOUT" _NET_WM_ALLOWED_ACTIONS)"
done
import -window root "$SHOTS/wm-about.png"
set_maximised "$ABOUT" add
wait_until 10 "the about window to be maximised" maximised "$ABOUT"
wait_until 10 "the maximised about window to grow past its fixed size" \
    frame_is "$ABOUT" "$AX $AY $AW $AH"
check_in_work_area "$ABOUT" "about window maximised"
import -window root "$SHOTS/wm-about-maximised.png"
set_maximised "$ABOUT" remove
wait_until 10 "the about window to be restored" restored "$ABOUT"
wait_until 10 "the restored about window to be 1022x645 again" sized "$ABOUT" 1022 645

# A drag of the frame's corner resizes the textbook window, but not the about window.
read -r _ _ TW TH < <(client "$TEXTBOOK")
drag_corner "$TEXTBOOK" -200 -150
wait_until 10 "the textbook window to follow a drag of its frame" sized "$TEXTBOOK" $((TW - 200)) $((TH - 150))
drag_corner "$ABOUT" -200 -150
# The window undoes the drag after it; give the last dragged size time to arrive before judging.
sleep 0.5
wait_until 10 "the about window to keep 1022x645 after a drag of its frame" sized "$ABOUT" 1022 645
import -window root "$SHOTS/wm-after-drags.png"

# Файл > "Выход " ends the program with exit code 0.
textbook_menu Down Down Down Return
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$APP_PID" 2>/dev/null; then fail "the program did not end after 'Выход '"; fi
set +e
wait "$APP_PID"
rc=$?
set -e
APP_PID=
echo "exit code $rc"
[ "$rc" -eq 0 ] || fail "exit code $rc after 'Выход '"
