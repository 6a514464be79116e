#!/bin/bash
# The window's own keys in the real game, as a player uses them, on a 1920 x 1080 screen:
# F12 at the menu saves the game's picture (the 320 x 200 one exactly the headless runner's
# frame of the same moment, and a 640 x 480 copy at 4:3), says where on standard error and
# shows "Saved" for a moment; a level code typed around Alt+Enter (fullscreen) and F11 (back)
# reaches the game without them, the window going fullscreen and back to its place; then
# Enter alone ends the code. An arrow in the field is two characters, a 0 (a blank cell) and
# its scan code, and the 0 ends the text: a sound code typed after it is refused.
#   window_keys_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

CODE_X=480  # inside "Level Code": the click point is (mouseX / 2 + 1, mouseY + 1)
CODE_Y=69
LEVEL_CODE=AGCIEFJHIJKPMNO  # level 5: a code the field takes

start_display 1920x1080

# ---- the headless runner's frames of the same screens ----
REF="$SCRATCH/reference"
mkdir -p "$REF"
cp "$IMAGES" "$REF/images.dat" || fail "no images.dat at $IMAGES"
{
    menu_reference_script
    cat <<EOF2
mouse $CODE_X $CODE_Y
wait 100
click left
until picture 6
wait 3000
shot code.png
type ABCDEFGHIJKLMNO
wait 500
shot typed.png
key 13
wait 1000
shot invalid.png
key 32
wait 3000
shot back.png
mouse $CODE_X $CODE_Y
wait 100
click left
until picture 6
wait 3000
key 0
key 75
type ${LEVEL_CODE:0:12}
wait 500
shot arrow.png
type ${LEVEL_CODE:12:1}
wait 1000
shot refused.png
key 32
wait 3000
EOF2
    ending_reference_script
} > "$REF/script.txt"
run_reference_script "$HEADLESS" "$REF" intro1 intro2 menu code typed invalid back arrow \
    refused

start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
wait_for_geometry "1280x960+320+60" 5
reach_menu "$REF"
# F12 takes the picture of this moment: once the menu's fade is over, it is the runner's frame
wait_for_exact_screen "$REF/menu.png" 10

# ---- F12 ----
xdotool key F12 || fail "cannot press F12"
# "Saved" over the picture for a moment (looked for at once: it stays a second and a half),
# not in the game's picture
wait_for_notice "$REF/menu.png" F12
for i in $(seq 50); do
    grep -q "screenshot saved" "$SCRATCH/stderr.txt" && break
    nap 0.1
done
line=$(cat "$SCRATCH/stderr.txt")
[[ "$line" =~ ^hoofstorm:\ screenshot\ saved\ as\ (screenshots/hoofstorm-[0-9-]+\.png)\ and\ (screenshots/hoofstorm-[0-9-]+-4x3\.png)$ ]] ||
    fail "standard error says '$line', not where the screenshot went"
picture="$SCRATCH/play/${BASH_REMATCH[1]}"
copy="$SCRATCH/play/${BASH_REMATCH[2]}"
[ "$(identify -format %wx%h "$picture")" = "320x200" ] || fail "the screenshot is not 320 x 200"
[ "$(identify -format %wx%h "$copy")" = "640x480" ] || fail "the 4:3 copy is not 640 x 480"
exact=$(compare -metric AE "$picture" "$REF/menu.png" null: 2>&1)
[ "${exact%% *}" = "0" ] || fail "the screenshot differs from the headless frame in $exact pixels"
"$IMAGEMAGICK_CONVERT" "$copy" -sample '320x200!' "$SCRATCH/copy_back.png" || fail "cannot scale the copy"
[ "$(differing_pixels "$SCRATCH/copy_back.png" "$REF/menu.png")" -le 320 ] ||
    fail "the 4:3 copy does not show the menu"
wait_for_screen "$REF/menu.png" 5
echo "F12: both pictures saved, the first exactly the headless frame, 'Saved' shown and gone"

# ---- a level code around Alt+Enter and F11 ----
advance "$CODE_X" "$CODE_Y" "$REF/menu.png" "$REF/code.png"
xdotool type --delay 40 ABCDE || fail "cannot type"
xdotool key alt+Return || fail "cannot press Alt+Enter"
wait_for_geometry "1920x1080+0+0" 5
xdotool type --delay 40 FGHIJ || fail "cannot type"
xdotool key F11 || fail "cannot press F11"
wait_for_geometry "1280x960+320+60" 5
xdotool type --delay 40 KLMNO || fail "cannot type"
wait_for_screen "$REF/typed.png" 5
xdotool key Return || fail "cannot press Return"
wait_for_screen "$REF/invalid.png" 5
echo "level code: the fifteen letters arrived without Alt+Enter and F11; fullscreen and back"

# ---- an arrow in the field, then a sound code ----
xdotool key space || fail "cannot press Space"
wait_for_screen "$REF/back.png" 10
advance "$CODE_X" "$CODE_Y" "$REF/back.png" "$REF/code.png"
xdotool key Left || fail "cannot press Left"
xdotool type --delay 40 "${LEVEL_CODE:0:12}" || fail "cannot type"
wait_for_screen "$REF/arrow.png" 5
xdotool type "${LEVEL_CODE:12:1}" || fail "cannot type"
wait_for_screen "$REF/refused.png" 5
echo "level code: Left arrow as a blank and its scan code, and the code after it refused"

send_close_request
wait_for_exit 10 || fail "the game is still running 10 s after the close request"
[ "$GAME_STATUS" = "0" ] || fail "exit status $GAME_STATUS, not 0"
[ "$(wc -l < "$SCRATCH/stderr.txt")" = "1" ] || fail "more than the screenshot line on standard error"
echo "PASS: F12, Alt+Enter and F11 act on the window and never reach the game"
