#!/bin/bash
# Every way the window can go away ends the game cleanly (status 0, nothing on standard
# error, standard output ending with a line break): the window destroyed by another program (xdotool windowclose) at the key prompt
# and in the graphics phase, and the game's connection to the X server cut (xdotool
# windowkill, as xkill does). The close button itself is the smoke test's.
#   window_gone_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

start_display

# window_goes_away WAY WHERE: starts the game, brings it to WHERE (prompt: the key prompt,
# intro: the first intro picture), makes the window go away by `xdotool WAY` and checks the end.
window_goes_away() {
    start_game "$GAME" "$IMAGES"
    wait_for_output "press any key to begin HOOFSTORM!" 30
    find_window
    if [ "$2" = intro ]; then
        xdotool type --delay 30 x || fail "cannot type into the window"
        # The intro's first picture unfolds from the middle: wait until the middle is lit.
        local i lit=""
        for i in $(seq 100); do
            shot "$SCRATCH/intro.png"
            lit=$("$IMAGEMAGICK_CONVERT" "$SCRATCH/intro.png" -gravity center -crop 40x40+0+0 \
                -format '%[fx:mean>0.02]' info: 2>/dev/null)
            [ "$lit" = 1 ] && break
            sleep 0.1
        done
        [ "$lit" = 1 ] || fail "the intro did not appear"
    fi
    xdotool "$1" "$WID" || fail "xdotool $1 failed"
    wait_for_exit 10 || fail "$1 at the $2: the program is still running 10 s later"
    expect_clean_end
    echo "$1 at the $2: exit status 0, nothing on standard error, last line ended"
    rm -f "$SCRATCH/stdout.txt" "$SCRATCH/stderr.txt"
}

window_goes_away windowclose prompt
window_goes_away windowclose intro
window_goes_away windowkill intro
echo "PASS: the window destroyed or its connection cut, exit status 0 every time"
