#!/bin/bash
# The GPU renderer's way of drawing, which a machine with a GPU takes: asked for here by name
# (SDL_RENDER_DRIVER=opengl), so it runs on Mesa's software OpenGL under Xvfb. The menu looks
# as the headless runner draws it, "Saved" shows over it after F12, and whole multiples (Alt+I)
# and fullscreen (F11) put the picture where they should.
#   renderer_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"
start_display

menu_references "$HEADLESS" "$IMAGES"
REF="$SCRATCH/menu-reference"

GAME_ENVIRONMENT="$GAME_ENVIRONMENT SDL_RENDER_DRIVER=opengl"
start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
uses_software_gl || fail "the game did not draw through OpenGL although asked to"
reach_menu "$REF"
game_shot "$SCRATCH/menu_window.png"
difference=$(differing_pixels "$SCRATCH/menu_window.png" "$REF/menu.png")
[ "$difference" -le 400 ] || fail "the renderer's menu differs from the headless frame in $difference pixels"
echo "menu through the renderer: $difference of 64000 pixels differ from the headless frame"

xdotool key F12 || fail "cannot press F12"
# The notice comes once the screenshot is saved (longer on a busy machine) and stays 1.5 s.
wait_for_notice "$REF/menu.png" "F12 (through the renderer)" 400
wait_for_screen "$REF/menu.png" 5 400

# expect_bars X Y W H: black outside the rectangle, picture inside (not black at its middle).
expect_bars() {
    local i points=() colours
    [ "$1" = 0 ] || points+=("$(($1 - 2)),$(($2 + $4 / 2))")
    [ "$2" = 0 ] || points+=("$(($1 + $3 / 2)),$(($2 - 2))")
    points+=("$(($1 + $3 / 2)),$(($2 + $4 / 2))")
    for i in $(seq 40); do
        # the bars' points, then the middle's: "R G B" a line
        colours=$(window_picture pixels "$WID" "${points[@]}") || fail "cannot look at the window"
        [[ $colours =~ ^(0\ 0\ 0$'\n')*[0-9]+\ [0-9]+\ [0-9]+$ ]] &&
            [ "${colours##*$'\n'}" != "0 0 0" ] && return 0
        nap 0.05
    done
    fail "the renderer's picture is not at ${3}x${4}+${1}+${2}"
}
xdotool key alt+i || fail "cannot press Alt+I"
expect_bars 0 40 640 400  # 2 across and 2 down in 640 x 480
xdotool key F11 || fail "cannot press F11"
wait_for_geometry "1024x768+0+0" 5
expect_bars 192 184 640 400  # 2 and 2 again: 4 down for 3 across is too tall
xdotool key F11 alt+i || fail "cannot press F11 and Alt+I"
wait_for_geometry "640x480+192+144" 5

send_close_request
wait_for_exit 10 || fail "the game is still running 10 s after the close request"
[ "$GAME_STATUS" = "0" ] || fail "exit status $GAME_STATUS, not 0"
grep -v "screenshot saved" "$SCRATCH/stderr.txt" | grep -q . && fail "the game wrote to standard error: $(cat "$SCRATCH/stderr.txt")"
echo "PASS: the renderer draws the menu, the notice, whole multiples and fullscreen"
