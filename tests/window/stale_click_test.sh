#!/bin/bash
# A click the game was not looking for is not kept for later: a click on the window at the key
# prompt (which waits for a key, not the mouse), then Enter, and the first intro picture still
# waits for a click of its own; the click made there brings the second one.
#   stale_click_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

start_display
menu_references "$HEADLESS" "$IMAGES"
REF="$SCRATCH/menu-reference"

start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
window_point "$REST_X" "$REST_Y"
xdotool mousemove --window "$WID" "$WX" "$WY" click 1 || fail "cannot click the window"
nap 0.5
xdotool key Return || fail "cannot press Enter"
wait_for_screen "$REF/intro1.png" 20
# The picture has unfolded; a click kept from the prompt would have taken it away by now.
nap 2
screen_is "$REF/intro1.png" ||
    fail "the first intro picture did not wait: the click at the key prompt was taken for it ($(differing_pixels "$SCRATCH/now.png" "$REF/intro1.png") pixels differ from it)"
echo "the first intro picture waits after a click at the key prompt"
advance "$REST_X" "$REST_Y" "$REF/intro1.png" "$REF/intro2.png"
send_close_request
wait_for_exit 10 || fail "the game is still running 10 s after the close request"
expect_clean_end
echo "PASS: a click at the key prompt is not taken by the first intro picture"
