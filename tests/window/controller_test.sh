#!/bin/bash
# A game played with a controller in the real window: SDL virtual joysticks, plugged into a
# test build of the game (hoofstorm-virtual-pad), go through SDL's real event path under Xvfb.
# A answers the key prompt and clicks through the intro; the left stick takes the crosshair to
# New Game and A opens it; the mouse, moved after the stick, goes on from the crosshair; in the
# level a second controller is plugged in and the first pulled out, a held button lets go with
# it, and a deer is shot with the stick and A (the game's own deer positions tell the hand
# where to push); B leaves the level; the name entry brings up the on-screen keyboard by
# itself, and ZEBRA typed on it with the d-pad and A, ended with Start, reaches the table.
#   controller_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
# (the test build is named by HOOFSTORM_VIRTUAL_PAD_GAME)
set -u
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/pad_lib.sh"
window_test_arguments "$@"

NEW_GAME_X=158
NEW_GAME_Y=69

start_display
REF="$SCRATCH/reference"
game_references "$HEADLESS" "$IMAGES" "$REF" "$NEW_GAME_X" "$NEW_GAME_Y"

start_pad_game
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window

# ---- to the menu and into a game with the controller alone ----
pad attach
[ "$(last_answer)" = "attached 0" ] || fail "no controller plugged in: $(last_answer)"
pad "tap 0 a"
wait_for_screen "$REF/intro1.png" 20
advance_by 'pad "tap 0 a"' "$REF/intro1.png" "$REF/intro2.png"
advance_by 'pad "tap 0 a"' "$REF/intro2.png" "$REF/menu.png"
echo "A answered the key prompt and clicked through the intro"

pad "steer 0 $NEW_GAME_X $NEW_GAME_Y"
[[ $(last_answer) == steered* ]] || fail "the stick did not bring the crosshair to New Game: $(last_answer)"
# The mouse goes on from where the stick left the crosshair: its first move brings the hidden
# pointer there, the next moves the crosshair by as much as the mouse moved.
pad_state
stick_x=$MOUSE_X
xdotool mousemove_relative 30 0 || fail "cannot move the mouse"
# The game has seen the first move once it has brought the pointer to the crosshair.
window_point "$stick_x" "$NEW_GAME_Y"
read -r window_x window_y < <(xwininfo -id "$WID" |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
deadline=$((SECONDS + 10))
until eval "$(xdotool getmouselocation --shell)" &&
      [ $((X - window_x - WX)) -ge -3 ] && [ $((X - window_x - WX)) -le 3 ] &&
      [ $((Y - window_y - WY)) -ge -3 ] && [ $((Y - window_y - WY)) -le 3 ]; do
    [ $SECONDS -lt $deadline ] ||
        fail "the pointer was not brought to the crosshair: it is at $((X - window_x)),$((Y - window_y)) of the window, not $WX,$WY"
    nap 0.02
done
xdotool mousemove_relative 20 0 || fail "cannot move the mouse"
pad_state_until '[ $((MOUSE_X - stick_x)) -ge 16 ]' "the crosshair did not follow the mouse from $stick_x"
[ $((MOUSE_X - stick_x)) -ge 16 ] && [ $((MOUSE_X - stick_x)) -le 24 ] && [ "$MOUSE_Y" -ge $((NEW_GAME_Y - 2)) ] &&
    [ "$MOUSE_Y" -le $((NEW_GAME_Y + 2)) ] ||
    fail "after the stick left the crosshair at $stick_x,$NEW_GAME_Y a mouse move of 20 put it at $MOUSE_X,$MOUSE_Y"
echo "the mouse took over from the crosshair at $stick_x,$NEW_GAME_Y (now $MOUSE_X,$MOUSE_Y)"
pad "tap 0 a"
wait_for_screen "$REF/card.png" 20
advance_by 'pad "tap 0 a"' "$REF/card.png" "$REF/field.png" 4000
echo "the stick took the crosshair to New Game and A opened it"

# ---- plugging in and out while the level runs ----
pad attach
[ "$(last_answer)" = "attached 1" ] || fail "no second controller: $(last_answer)"
pad "press 0 x"
pad_state_until '[ "$BUTTONS" = 2 ]' "X held on the first controller is no right button"
pad "detach 0"
pad_state_until '[ "$BUTTONS" = 0 ]' "the right button stays down after its controller went"
echo "a second controller came, the first went with X held, and the button let go"

field_since=$SECONDS
for attempt in $(seq 30); do
    [ $((SECONDS - field_since)) -lt 30 ] || break
    pad "shoot-deer 1"
    # a hit counts in the frame that takes the press: looked for a while before the next shot
    shot_at=$SECONDS
    pad_state
    until [ "$SCORE" -gt 0 ] || [ $((SECONDS - shot_at)) -ge 2 ]; do
        nap 0.05
        pad_state
    done
    [ "$SCORE" -gt 0 ] && break
done
[ "$SCORE" -gt 0 ] || fail "no deer hit with the stick and A in $attempt tries"
echo "a deer shot with the stick and A of the second controller (score $SCORE after $attempt tries)"

# ---- B leaves the level; the name goes in with the on-screen keyboard ----
pad "tap 1 b"
wait_for_screen "$REF/gameover.png" 20
pad "tap 1 a"
# highlight_pixels: how much of the keyboard's highlight colour the window shows.
highlight_pixels() {
    shot "$SCRATCH/keyboard.png"
    "$IMAGEMAGICK_CONVERT" "$SCRATCH/keyboard.png" -fill black +opaque 'rgb(240,200,64)' \
        -fill white -opaque 'rgb(240,200,64)' -format '%[fx:round(mean*w*h)]' info:
}
deadline=$((SECONDS + 20))
until [ "$(highlight_pixels)" -gt 200 ]; do
    [ $SECONDS -lt $deadline ] || fail "no on-screen keyboard at the name entry"
    nap 0.1
done
echo "the on-screen keyboard came up by itself at the name entry"

# The keyboard opens on A: the letters go in rows of ten from there.
row=0; column=0
for letter in Z E B R A; do
    index=$(($(printf '%d' "'$letter") - 65))
    while [ $row -lt $((index / 10)) ]; do pad "tap 1 down"; row=$((row + 1)); done
    while [ $row -gt $((index / 10)) ]; do pad "tap 1 up"; row=$((row - 1)); done
    while [ $column -lt $((index % 10)) ]; do pad "tap 1 right"; column=$((column + 1)); done
    while [ $column -gt $((index % 10)) ]; do pad "tap 1 left"; column=$((column - 1)); done
    pad "tap 1 a"
done
pad "tap 1 start"
wait_for_screen "$REF/menu.png" 20 400
first_name=$(dd if="$SCRATCH/play/ZOVI.DAT" bs=1 skip=46 count=20 2>/dev/null | tr -d '\0')
[ "$first_name" = "ZEBRA" ] || fail "the table's first name is '$first_name', not ZEBRA"
[ "$(highlight_pixels)" -eq 0 ] || fail "the on-screen keyboard stayed up on the menu"
echo "ZEBRA typed on the on-screen keyboard reached the table"

# ---- the keyboard and the mouse work beside the controller ----
quit_through_ending "$REF"
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"
echo "PASS: menu, game, hot-plug, a deer shot and a name typed with controllers, the mouse beside them"
