#!/bin/bash
# A program that ends in failure keeps its last words on the window's text screen until the
# player has read them: started beside an images.dat that is no picture archive (a missing one
# could still be found in an install on this machine), the window shows the banner and the line
# naming images.dat and the folder looked in (which also goes to standard error), and stays
# until a key, a click or the close button, then ends with status 1; unanswered, it ends by
# itself after a minute (here after HOOFSTORM_LAST_WORDS_SECONDS, which only tests set). "Error Loading ZOVI.DAT!" (the table's file gone while the game
# runs) is held the same way.
#   last_words_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

# The high-score table's click point (the middle of its area), in the driver's units.
HIGH_SCORES_X=158
HIGH_SCORES_Y=119

start_display
menu_references "$HEADLESS" "$IMAGES"

# lit_pixels FILE: how many pixels of the picture are not black.
lit_pixels() {
    "$IMAGEMAGICK_CONVERT" "$1" -colorspace gray -threshold 20% -format '%[fx:int(mean*w*h)]' info:
}

# words_held WHAT: the game is still running a good while after printing WHAT, with the text
# screen on show.
words_held() {
    wait_for_output "$1" 30
    # when the game wrote them (it writes nothing more while it holds them), however long the
    # test took to see them
    WORDS_AT_MS=$(($(date -r "$SCRATCH/stdout.txt" +%s%N) / 1000000))
    find_window
    nap 2
    game_running || fail "the window closed before anyone could read '$1'"
    shot "$SCRATCH/words.png"
    [ "$(lit_pixels "$SCRATCH/words.png")" -gt 1000 ] || fail "the window does not show the words"
}

# ended_with_one WITHIN: the game ends with status 1 within WITHIN seconds.
ended_with_one() {
    wait_for_exit "$1" || fail "the game did not end within $1 s"
    [ "$GAME_STATUS" = "1" ] || fail "exit status $GAME_STATUS, not 1"
}

NO_ARCHIVE="images.dat is not a picture archive (shorter than its 300-byte index); looked in $SCRATCH/play"

no_pictures() {
    rm -rf "$SCRATCH/play" "$SCRATCH/data-home"
    echo "not pictures" > "$SCRATCH/not-pictures.dat"
    start_game "$GAME" "$SCRATCH/not-pictures.dat"
    words_held "$NO_ARCHIVE"
    grep -qxF "$NO_ARCHIVE" "$SCRATCH/stderr.txt" || fail "standard error does not say what is wrong"
    [ ! -e "$SCRATCH/play/ZOVI.DAT" ] && [ ! -e "$SCRATCH/data-home" ] ||
        fail "a game without its pictures made a save file"
}

no_pictures
xdotool key space || fail "cannot press a key"
ended_with_one 10
echo "a key: held, then status 1"

no_pictures
click_at "$REST_X" "$REST_Y"
ended_with_one 10
echo "a click: held, then status 1"

no_pictures
send_close_request
ended_with_one 10
echo "the close button: held, then status 1"

# Unanswered, the words go by themselves: after a minute for a player, after the few seconds
# the test asks for here (tests/last_words_hold_test.cpp holds the minute itself).
HOLD_SECONDS=5
export HOOFSTORM_LAST_WORDS_SECONDS=$HOLD_SECONDS
no_pictures
ended_with_one $((HOLD_SECONDS + 15))
held_ms=$(($(date +%s%N) / 1000000 - WORDS_AT_MS))
[ "$held_ms" -ge $((HOLD_SECONDS * 1000 - 300)) ] ||
    fail "unanswered, the words went after $held_ms ms, not $HOLD_SECONDS s"
unset HOOFSTORM_LAST_WORDS_SECONDS
echo "no answer: held for $held_ms ms of the $HOLD_SECONDS s asked, then status 1"

# The table's file taken away while the game runs: the high-score screen cannot be shown.
rm -rf "$SCRATCH/play"
start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
reach_menu
rm "$SCRATCH/play/ZOVI.DAT" || fail "no ZOVI.DAT in the play folder"
click_at "$HIGH_SCORES_X" "$HIGH_SCORES_Y"
words_held "Error Loading ZOVI.DAT!"
xdotool key space || fail "cannot press a key"
ended_with_one 10
echo "PASS: last words held until a key, a click, the close button or a minute"
