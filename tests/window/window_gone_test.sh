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

# text_rows PICTURE: for each of the text screen's 25 rows, 1 where it holds any text, else 0
# (the rows of a picture of the text screen at any size, as the window may scale it unevenly).
text_rows() {
    "$IMAGEMAGICK_CONVERT" "$1" -colorspace gray -scale '1x25!' -depth 16 txt:- |
        awk 'NR > 1 { gsub(/[()]/, ""); split($2, grey, ","); printf "%d", grey[1] > 300 }'
}

# The text screen at the key prompt as the headless runner draws it, ZOVI.DAT there already.
PROMPT_REF="$SCRATCH/prompt-reference"
mkdir -p "$PROMPT_REF"
cp "$IMAGES" "$SCRATCH/play/ZOVI.DAT" "$PROMPT_REF/" || fail "cannot lay out the reference folder"
printf 'wait 3000\nshot prompt.png\n' > "$PROMPT_REF/script.txt"
timeout 30 "$HEADLESS" --script "$PROMPT_REF/script.txt" --dir "$PROMPT_REF" --max-seconds 4 \
    >/dev/null 2>&1
[ -s "$PROMPT_REF/prompt.png" ] || fail "the headless runner drew no text screen"

# A write that finds nobody at the other end (the display's connection cut mid-write, a
# standard output piped into a program that has ended) fails like any other write: the game
# takes no SIGPIPE for it. Here its standard output goes to a reader that is gone at once.
(cd "$SCRATCH/play" &&
    exec timeout 280 env $GAME_ENVIRONMENT XDG_DATA_HOME="$SCRATCH/data-home" \
        XDG_CONFIG_HOME="$SCRATCH/config" "$GAME" 2>"$SCRATCH/stderr.txt" > >(exit 0)) &
GAME_PID=$!
find_window
# The start-up text has gone into the closed pipe once the window shows all of it: text on
# the same rows of the text screen as the headless runner draws it, with the same ZOVI.DAT.
deadline=$((SECONDS + 30))
until shot "$SCRATCH/prompt.png" &&
      [ "$(text_rows "$SCRATCH/prompt.png")" = "$(text_rows "$PROMPT_REF/prompt.png")" ]; do
    [ $SECONDS -lt $deadline ] || fail "the window did not show the start-up text and its prompt"
    game_running || { wait "$GAME_PID"; fail "the game ended with status $? writing into a closed pipe"; }
    nap 0.1
done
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
