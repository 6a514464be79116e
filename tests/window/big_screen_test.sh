#!/bin/bash
# On a 3840 x 2160 screen the window opens at 2560 x 1920, the largest multiple of 320 x 240
# that suits it, in the middle, with the picture filling it (a probe stands in for the game).
#   big_screen_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"
start_display 3840x2160

start_game "$PROBE" "$IMAGES"
wait_for_output "ready" 20
find_window
wait_for_geometry "2560x1920+640+120" 5
filled=""
for i in $(seq 50); do
    if [ "$(reds_at 0,0 2559,1919 1280,960)" = "255 255 255" ]; then
        filled=1
        break
    fi
    nap 0.1
done
[ -n "$filled" ] || fail "the picture does not fill the 2560 x 1920 window"
xdotool mousemove --window "$WID" 2559 1919 || fail "cannot move the pointer"
wait_for_output "mouse 639 199 0" 5
send_close_request
wait_for_exit 10 || fail "the probe is still running 10 s after the close request"
expect_clean_end
echo "PASS: 2560 x 1920 in the middle of a 3840 x 2160 screen"
