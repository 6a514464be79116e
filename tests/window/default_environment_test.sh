#!/bin/bash
# The game with SDL's own choices (no video driver, renderer or framebuffer setting: the game
# chooses how it draws, and on Xvfb, which has no GPU, it loads no OpenGL at all) and no
# sanitizer options: through the prompt into the intro, then the close button. It ends with status 0 and nothing on standard error; in the sanitizer build that means
# the leak check found nothing of ours and counted nothing of the host's libraries.
#   default_environment_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
GAME_ENVIRONMENT=""
unset LSAN_OPTIONS ASAN_OPTIONS SDL_VIDEODRIVER SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

start_display
start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 60
find_window
uses_software_gl && fail "the game loaded a software OpenGL on a display without a GPU"
shot "$SCRATCH/prompt.png"
xdotool type --delay 30 x || fail "cannot type into the window"
changed=""
for i in $(seq 100); do
    game_running || fail "the game ended after the key"
    shot "$SCRATCH/after.png"
    differing=$(compare -metric AE "$SCRATCH/prompt.png" "$SCRATCH/after.png" null: 2>&1)
    [ "${differing%% *}" != "0" ] && { changed=1; break; }
    nap 0.1
done
[ -n "$changed" ] || fail "the screen did not change after the key"
send_close_request
wait_for_exit 30 || fail "the program is still running 30 s after the close request"
expect_clean_end
echo "PASS: SDL's defaults, intro, close request, exit status 0 and nothing on standard error"
