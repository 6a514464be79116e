#!/bin/bash
# The window's close button while SDL's wake-up message to the window is still on its way: the
# message reaches the X server only after the game has destroyed its window, so the server
# answers it with BadWindow. The program still ends with status 0 and says nothing on standard
# error. (A busy server gives this order by itself once in a while; a preloaded library makes
# it happen every time, and reports that it did.)
#   closed_window_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

start_display
c++ -shared -fPIC -O1 -o "$SCRATCH/hold_wakeup_messages.so" \
    "$WINDOW_TESTS_DIR/hold_wakeup_messages.cpp" -ldl ||
    fail "cannot build the library that holds back the wake-up messages"
GAME_PRELOAD="$SCRATCH/hold_wakeup_messages.so"
export HOOFSTORM_HELD_WAKEUP_NOTE="$SCRATCH/held.txt"

start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window

# An event that comes while the game waits makes SDL send a wake-up; from the first one held
# back, all later ones on that connection stay held too, the close request's among them. The
# pointer moving over the window is such an event (the key prompt takes no notice of it).
for i in $(seq 50); do
    [ -s "$HOOFSTORM_HELD_WAKEUP_NOTE" ] && break
    xdotool mousemove --window "$WID" $((100 + i % 2 * 200)) 200 || fail "cannot move the pointer"
    nap 0.1
done
[ -s "$HOOFSTORM_HELD_WAKEUP_NOTE" ] || fail "no wake-up message was held back"

send_close_request
wait_for_exit 10 || fail "the program is still running 10 s after the close request"
expect_clean_end
echo "PASS: close request with a wake-up message held back, exit status 0"
