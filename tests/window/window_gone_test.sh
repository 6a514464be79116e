#!/bin/bash
# Every way the window can go away ends the game cleanly (status 0, nothing on standard
# error, standard output ending with a line break): the window destroyed by another program (xdotool windowclose) at the key prompt
# and in the graphics phase, and the game's connection to the X server cut (xdotool
# windowkill, as xkill does), also with standard output a pipe nobody reads any more (no
# SIGPIPE ends the game). The close button itself is the smoke test's.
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
            nap 0.1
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

# A write that finds nobody at the other end (the display's connection cut mid-write, a
# standard output piped into a program that has ended) fails like any other write: the game
# takes no SIGPIPE for it. Here its standard output goes to a reader that is gone at once.
(cd "$SCRATCH/play" &&
    exec timeout 280 env $GAME_ENVIRONMENT XDG_DATA_HOME="$SCRATCH/data-home" \
        XDG_CONFIG_HOME="$SCRATCH/config" "$GAME" 2>"$SCRATCH/stderr.txt" > >(exit 0)) &
GAME_PID=$!
find_window
nap 1.2  # the start-up text goes into the closed pipe meanwhile
game_running || { wait "$GAME_PID"; fail "the game ended with status $? writing into a closed pipe"; }
game=""
for child in $(pgrep -P "$GAME_PID"); do
    [ "$(readlink "/proc/$child/exe")" = "$GAME" ] && game=$child
done
[ -n "$game" ] || fail "no game process under its time limit"
sigign=$(awk '/^SigIgn:/ { print $2 }' "/proc/$game/status")
(( 0x$sigign & (1 << 12) )) || fail "the game does not ignore SIGPIPE (SigIgn $sigign)"
xdotool windowkill "$WID" || fail "xdotool windowkill failed"
wait_for_exit 10 || fail "windowkill with a closed standard output: still running 10 s later"
expect_clean_end
echo "standard output a closed pipe, then the connection cut: exit status 0"
echo "PASS: the window destroyed or its connection cut, exit status 0 every time"
