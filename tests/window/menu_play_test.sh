#!/bin/bash
# A short game in the real window, driven the way a player drives it: answer the key prompt,
# click through the intro, compare the main menu with the headless runner's frame of it,
# start a new game, fire a few shots, leave the level with Escape, get past the game-over
# screen (and the name entry when the score made the table), quit from the menu, click
# through the ending, exit status 0.
#   menu_play_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT
set -u
[ $# -eq 3 ] || { echo "usage: $0 HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT" >&2; exit 2; }
GAME=$(realpath "$1")
HEADLESS=$(realpath "$2")
IMAGES=$(realpath "$3")
source "$(dirname "$0")/window_lib.sh"

# Where the mouse rests between clicks (the middle of the screen, outside every menu area), and
# a point inside the New Game area; both in the driver's units.
REST_X=320
REST_Y=100
NEW_GAME_X=158
NEW_GAME_Y=69

start_display

# ---- the headless runner's frames of the same screens, as references ----
REF="$SCRATCH/reference"
mkdir -p "$REF"
cp "$IMAGES" "$REF/images.dat" || fail "no images.dat at $IMAGES"
cat > "$REF/script.txt" <<EOF
key 32
until picture 0
wait 3000
mouse $REST_X $REST_Y
shot intro1.png
click left
until picture 1
wait 3000
shot intro2.png
click left
until picture 2
wait 3000
shot menu.png
mouse $NEW_GAME_X $NEW_GAME_Y
wait 100
click left
until picture 10
wait 3000
shot card.png
mouse $REST_X $REST_Y
click left
until picture 15
wait 2000
shot field.png
key 27
until picture 11
wait 3000
shot gameover.png
click left
until picture 2
wait 3000
key 27
until picture 9
wait 3000
shot ending1.png
click left
wait 3000
shot ending2.png
click left
until exit
EOF
timeout 60 "$HEADLESS" --script "$REF/script.txt" --dir "$REF" >"$REF/stdout.txt" 2>&1 ||
    fail "the headless run of the reference script failed: $(cat "$REF/stdout.txt")"
for frame in intro1 intro2 menu card field gameover ending1 ending2; do
    [ -s "$REF/$frame.png" ] || fail "the headless run wrote no $frame.png"
done

# advance MX MY CURRENT TARGET [BOUND]: clicks until the window shows TARGET. A click that
# changes nothing within 3 s (the screen still shows CURRENT) is made again.
advance() {
    local attempt started
    for attempt in 1 2 3 4 5; do
        click_at "$1" "$2"
        started=$SECONDS
        while [ $((SECONDS - started)) -lt 20 ]; do
            game_running || fail "the game ended while waiting for $(basename "$4")"
            screen_is "$4" "${5:-20}" && return 0
            if [ $((SECONDS - started)) -ge 3 ] && screen_is "$3"; then
                break
            fi
            sleep 0.1
        done
    done
    fail "clicking did not bring $(basename "$4") ($(differing_pixels "$SCRATCH/now.png" "$4") pixels differ)"
}

# ---- the real window ----
start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
xdotool type --delay 30 x || fail "cannot type into the window"

wait_for_screen "$REF/intro1.png" 20
window_point "$REST_X" "$REST_Y"
xdotool mousemove --window "$WID" "$WX" "$WY"
advance "$REST_X" "$REST_Y" "$REF/intro1.png" "$REF/intro2.png"
advance "$REST_X" "$REST_Y" "$REF/intro2.png" "$REF/menu.png"

# The menu as the window shows it against the headless frame: the same picture, colours and
# crosshair place, up to a few pixels of scaling error.
sleep 0.1
game_shot "$SCRATCH/menu_window.png"
menu_difference=$(differing_pixels "$SCRATCH/menu_window.png" "$REF/menu.png")
[ "$menu_difference" -le 320 ] ||
    fail "the window's menu differs from the headless frame in $menu_difference pixels"
echo "menu: $menu_difference of 64000 pixels differ from the headless frame"

advance "$NEW_GAME_X" "$NEW_GAME_Y" "$REF/menu.png" "$REF/card.png"
# The deer run wherever chance sends them, so the field is recognised with room for them.
advance "$REST_X" "$REST_Y" "$REF/card.png" "$REF/field.png" 4000

for target in "100 100" "320 60" "500 150" "$REST_X $REST_Y"; do
    click_at $target
    sleep 0.3
done
xdotool key Escape || fail "cannot press Escape"
wait_for_screen "$REF/gameover.png" 20

cp "$SCRATCH/play/ZOVI.DAT" "$SCRATCH/zovi_before.dat" || fail "the game wrote no ZOVI.DAT"
click_at "$REST_X" "$REST_Y"
# With no score the game goes straight back to the menu; with one it waits for a name first.
back_in_menu=""
for i in $(seq 100); do
    screen_is "$REF/menu.png" && { back_in_menu=1; break; }
    sleep 0.1
done
if [ -n "$back_in_menu" ]; then
    cmp -s "$SCRATCH/zovi_before.dat" "$SCRATCH/play/ZOVI.DAT" ||
        fail "ZOVI.DAT changed although no name was asked for"
    echo "game over: no score, straight back to the menu"
else
    xdotool type --delay 50 ZEBRA || fail "cannot type the name"
    xdotool key Return || fail "cannot press Return"
    wait_for_screen "$REF/menu.png" 20
    grep -qa ZEBRA "$SCRATCH/play/ZOVI.DAT" || fail "the name did not reach ZOVI.DAT"
    echo "game over: the score made the table under the name ZEBRA"
fi

xdotool key Escape || fail "cannot press Escape"
wait_for_screen "$REF/ending1.png" 20
advance "$REST_X" "$REST_Y" "$REF/ending1.png" "$REF/ending2.png"
ended=""
for attempt in 1 2 3 4 5; do
    click_at "$REST_X" "$REST_Y"
    wait_for_exit 3 && { ended=1; break; }
done
[ -n "$ended" ] || fail "the game did not end after the ending slides"
[ "$GAME_STATUS" = "0" ] || fail "exit status $GAME_STATUS, not 0"

for process in /proc/[0-9]*; do
    if [ "$(readlink "$process/cwd" 2>/dev/null)" = "$SCRATCH/play" ]; then
        fail "process ${process#/proc/} is still running in the play directory"
    fi
done
[ ! -s "$SCRATCH/stderr.txt" ] || fail "the game wrote to standard error"
echo "PASS: intro, menu, a level left with Escape, game over, quit, ending, exit status 0"
