#!/bin/bash
# A player whose ZOVI.DAT is read-only, and whose list of kept runs is a FIFO, learns of each
# loss in the window, not only on standard error: the speed chosen on the Options screen
# ("Speed not saved"), the name typed into the high-score table ("High score not saved"), and
# as the game ends, the run kept but not listed, which the window holds its few seconds before
# it closes by itself. The game plays on as ever in between; the file is left as it was.
#   notices_as_player_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

OPTIONS_X=478  # the click point is (mouseX / 2 + 1, mouseY + 1)
OPTIONS_Y=119
SPEED4_X=506
SPEED4_Y=96
CODE_X=480
CODE_Y=69
LEVEL_0_CODE=AGCDEFJHIKKKRNO  # no level (the game is over at once) with a score of 150

start_display
REF="$SCRATCH/reference"
mkdir -p "$REF"
cp "$IMAGES" "$REF/images.dat" || fail "no images.dat at $IMAGES"
{
    menu_reference_script
    printf '%s\n' "mouse $OPTIONS_X $OPTIONS_Y" "wait 100" "click left" "until picture 5" \
        "wait 3000" "shot options.png" "mouse $SPEED4_X $SPEED4_Y" "wait 100" "click left" \
        "wait 500" "shot speed4.png" "key 13" "wait 3000" "shot after-options.png" \
        "mouse $CODE_X $CODE_Y" "wait 100" "click left" "until picture 6" "wait 3000" \
        "shot code.png" "type $LEVEL_0_CODE" "until picture 11" "wait 3000" "shot gameover.png" \
        "key 32" "until picture 14" "wait 3000" "shot name.png" "type Ann" "key 13" \
        "until picture 2" "wait 3000" "shot after-name.png"
    ending_reference_script
} >"$REF/script.txt"
run_reference_script "$HEADLESS" "$REF" intro1 intro2 menu options speed4 after-options code \
    gameover name after-name ending1 ending2

PLAY="$SCRATCH/play"
mkdir -p "$PLAY/replays" "$SCRATCH/config" "$SCRATCH/data-home"
{ printf '\002'; head -c 265 /dev/zero; } >"$PLAY/ZOVI.DAT"
chmod 444 "$PLAY/ZOVI.DAT"
cp "$PLAY/ZOVI.DAT" "$SCRATCH/zovi-before"
mkfifo "$PLAY/replays/index.txt"
# Root may write any file: the game plays as an ordinary account then, whose own folders these
# are, while ZOVI.DAT stays root's.
if [ "$(id -u)" = 0 ]; then
    chmod a+rx "$SCRATCH"
    chown -R nobody "$PLAY" "$SCRATCH/config" "$SCRATCH/data-home"
    chown root "$PLAY/ZOVI.DAT"
    GAME_PREFIX="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi

start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
reach_menu "$REF"

advance "$OPTIONS_X" "$OPTIONS_Y" "$REF/menu.png" "$REF/options.png"
advance "$SPEED4_X" "$SPEED4_Y" "$REF/options.png" "$REF/speed4.png"
xdotool key Return || fail "cannot press Return"
wait_for_notice_words "Speed not saved"
wait_for_screen "$REF/after-options.png" 10
grep -qF "hoofstorm: the speed setting was not saved: " "$SCRATCH/stderr.txt" ||
    fail "standard error does not say that the speed was not saved"
echo "Options: the new speed taken, and 'Speed not saved' shown"

advance "$CODE_X" "$CODE_Y" "$REF/after-options.png" "$REF/code.png"
xdotool type --delay 40 "$LEVEL_0_CODE" || fail "cannot type"
wait_for_screen "$REF/gameover.png" 20
xdotool key space || fail "cannot press Space"
wait_for_screen "$REF/name.png" 20
xdotool type --delay 40 Ann || fail "cannot type"
xdotool key Return || fail "cannot press Return"
wait_for_notice_words "High score not saved"
wait_for_screen "$REF/after-name.png" 10
grep -qF "hoofstorm: the high-score table was not saved: " "$SCRATCH/stderr.txt" ||
    fail "standard error does not say that the table was not saved"
echo "the table: the name typed, and 'High score not saved' shown"

# The run ends as the program does: kept, but not in a list that is a FIFO. The window holds
# the notice, and closes by itself once it has been shown.
xdotool key Escape || fail "cannot press Escape"
wait_for_screen "$REF/ending1.png" 20
advance "$REST_X" "$REST_Y" "$REF/ending1.png" "$REF/ending2.png"
click_at "$REST_X" "$REST_Y"
wait_for_notice_words "This run is kept but not listed"
wait_for_exit 10 || fail "the window did not close by itself after its last notice"
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS, not 0"
grep -qF "but not listed: the list of kept replays 'replays/index.txt' is a FIFO, not a file" \
    "$SCRATCH/stderr.txt" || fail "standard error does not say why the run is not listed"
cmp -s "$PLAY/ZOVI.DAT" "$SCRATCH/zovi-before" || fail "the read-only ZOVI.DAT was changed"
[ -p "$PLAY/replays/index.txt" ] || fail "the FIFO was not left as it was"
echo "PASS: the speed, the high score and the run not listed, each shown in the window"
