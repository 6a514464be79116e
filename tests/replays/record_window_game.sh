#!/bin/bash
# Records the replay suite's window game: the real window under a private X display, driven
# with xdotool as a player drives it. The key prompt, the intro, a right click on the menu, a
# wrong level code and an accepted one (level 4, score 1230), the mouse swept over the field
# with shots and a right click, Escape out of the level, the new high score typed with
# Backspace, quit, the ending. Each screen is recognised by the headless runner's frame of it.
#   record_window_game.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT OUT.hfr
set -u
[ $# -eq 4 ] || { echo "usage: $0 HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT OUT.hfr" >&2; exit 2; }
GAME=$(realpath "$1")
HEADLESS=$(realpath "$2")
IMAGES=$(realpath "$3")
OUT=$(realpath "$4")
source "$(dirname "$0")/../window/window_lib.sh"

# The Level Code area, in the driver's units (the mouse rests at REST_X, REST_Y of the library).
CODE_X=478
CODE_Y=69
WRONG_CODE=WRONGCODEWRONGC
GOOD_CODE=BGCHEFJHILKOPNO  # level 4 with a score of 1230

start_display

# ---- the headless runner's frames of the same screens ----
REF="$SCRATCH/reference"
mkdir -p "$REF"
cp "$IMAGES" "$REF/images.dat" || fail "no images.dat at $IMAGES"
menu_reference_script > "$REF/script.txt"
cat >> "$REF/script.txt" <<EOF2
mouse $CODE_X $CODE_Y
click right
wait 500
shot menu_right.png
click left
until picture 6
wait 3000
shot entry.png
type $WRONG_CODE
wait 1000
shot invalid.png
click left
wait 3000
shot menu_again.png
click left
wait 3000
type $GOOD_CODE
until picture 10
wait 3000
shot card.png
mouse $REST_X $REST_Y
click left
until picture 18
wait 2000
shot field.png
click right
wait 500
key 27
until picture 11
wait 3000
shot gameover.png
click left
until picture 14
wait 3000
shot name.png
type ZEBRAX
key 8
key 8
type A
key 13
until picture 2
wait 3000
shot menu_after.png
EOF2
ending_reference_script >> "$REF/script.txt"
run_reference_script "$HEADLESS" "$REF" intro1 intro2 menu menu_right entry invalid menu_again \
    card field gameover name menu_after ending1 ending2

# ---- the real window, recording ----
start_game "$GAME" "$IMAGES" --record "$SCRATCH/window-game.hfr"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
reach_menu "$REF"
window_point "$CODE_X" "$CODE_Y"
xdotool mousemove --window "$WID" "$WX" "$WY" click 3 || fail "cannot right-click"
wait_for_screen "$REF/menu_right.png" 10
advance "$CODE_X" "$CODE_Y" "$REF/menu_right.png" "$REF/entry.png"

xdotool type --delay 60 "$WRONG_CODE" || fail "cannot type the wrong code"
wait_for_screen "$REF/invalid.png" 10
advance "$CODE_X" "$CODE_Y" "$REF/invalid.png" "$REF/menu_again.png"
advance "$CODE_X" "$CODE_Y" "$REF/menu_again.png" "$REF/entry.png"
xdotool type --delay 60 "$GOOD_CODE" || fail "cannot type the level code"
wait_for_screen "$REF/card.png" 10

# The deer run wherever chance sends them, so the field is recognised with room for them.
advance "$REST_X" "$REST_Y" "$REF/card.png" "$REF/field.png" 4000
# Sweeps of the mouse across the field, a shot at the end of each, a right click between.
for sweep in $(seq 24); do
    for step in 0 1 2 3 4 5 6 7; do
        window_point $((40 + step * 70)) $((40 + (sweep * 23 + step * 11) % 150))
        xdotool mousemove --window "$WID" "$WX" "$WY"
        sleep 0.05
    done
    xdotool click 1
    [ "$sweep" = 7 ] && xdotool click 3
    sleep 0.3
done
xdotool key Escape || fail "cannot press Escape"
wait_for_screen "$REF/gameover.png" 20
advance "$REST_X" "$REST_Y" "$REF/gameover.png" "$REF/name.png"

xdotool type --delay 80 ZEBRAX || fail "cannot type the name"
xdotool key --delay 80 BackSpace BackSpace || fail "cannot press Backspace"
xdotool type --delay 80 A || fail "cannot type the name"
xdotool key Return || fail "cannot press Return"
wait_for_screen "$REF/menu_after.png" 20
xdotool key Escape || fail "cannot press Escape"
wait_for_screen "$REF/ending1.png" 20
advance "$REST_X" "$REST_Y" "$REF/ending1.png" "$REF/ending2.png"
click_until_exit "$REST_X" "$REST_Y"
expect_clean_end

first_name=$(dd if="$SCRATCH/play/ZOVI.DAT" bs=1 skip=46 count=20 2>/dev/null | tr -d '\0')
[ "$first_name" = "ZEBRA" ] || fail "the table's first name is '$first_name', not ZEBRA"
cp "$SCRATCH/window-game.hfr" "$OUT" || fail "cannot copy the recording to $OUT"
echo "recorded the window game into $OUT ($(stat -c %s "$OUT") bytes)"
