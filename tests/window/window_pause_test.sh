#!/bin/bash
# Pausing the real game in a level, as a player does: focus moved to another window stops it
# (two pictures of the window 2 s apart are the same, deer and status line and all, and
# "Paused" shows over the picture), focus back lets it go on where it was.
#   window_pause_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

REST_Y=185  # the mouse rests below the deer's paths
NEW_GAME_X=158
NEW_GAME_Y=69

start_display
REF="$SCRATCH/reference"
game_references "$HEADLESS" "$IMAGES" "$REF" "$NEW_GAME_X" "$NEW_GAME_Y"

start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
start_other_window
xdotool windowfocus --sync "$WID" || fail "cannot focus the game"
reach_menu "$REF"
advance "$NEW_GAME_X" "$NEW_GAME_Y" "$REF/menu.png" "$REF/card.png"
advance "$REST_X" "$REST_Y" "$REF/card.png" "$REF/field.png" 4000

# brightness X Y W H FILE: the mean brightness of a part of a picture, 0 ... 1000.
brightness() {
    "$IMAGEMAGICK_CONVERT" "$5" -crop "$3x$4+$1+$2" +repage -colorspace Gray \
        -format "%[fx:round(mean*1000)]" info:
}
# The notice's box lies in the middle of the 640 x 480 picture (264, 226, 112 x 28): a strip of
# it above the letters.
NOTICE="280 227 80 4"

shot "$SCRATCH/running.png"
running_brightness=$(brightness $NOTICE "$SCRATCH/running.png")
xdotool windowfocus --sync "$OTHER_WID" || fail "cannot focus the other window"
# paused once "Paused" stands over the picture; from then on nothing moves for 2 s
deadline=$((SECONDS + 10))
until shot "$SCRATCH/paused1.png" &&
      [ "$(brightness $NOTICE "$SCRATCH/paused1.png")" -lt $((running_brightness * 6 / 10)) ]; do
    [ $SECONDS -lt $deadline ] || fail "no 'Paused' over the picture"
    nap 0.1
done
nap 2
shot "$SCRATCH/paused2.png"
same=$(compare -metric AE "$SCRATCH/paused1.png" "$SCRATCH/paused2.png" null: 2>&1)
[ "${same%% *}" = "0" ] || fail "the game went on without focus: $same pixels changed in 2 s"
echo "focus elsewhere: the window stood still for 2 s under 'Paused'"

xdotool windowfocus --sync "$WID" || fail "cannot focus the game again"
moved=""
for i in $(seq 50); do
    nap 0.1
    shot "$SCRATCH/again.png"
    changed=$(compare -metric AE "$SCRATCH/paused2.png" "$SCRATCH/again.png" null: 2>&1)
    [ "${changed%% *}" != "0" ] && [ "$(brightness $NOTICE "$SCRATCH/again.png")" -ge \
        $(($(brightness $NOTICE "$SCRATCH/running.png") * 8 / 10)) ] && { moved=1; break; }
done
[ -n "$moved" ] || fail "the game did not go on when the focus came back"
# still the same level: the field, not the game-over picture
game_shot "$SCRATCH/field_now.png"
[ "$(differing_pixels "$SCRATCH/field_now.png" "$REF/field.png")" -le 4000 ] ||
    fail "the level is no longer there after the pause"
echo "focus back: the level goes on"

send_close_request
wait_for_exit 10 || fail "the game is still running 10 s after the close request"
expect_clean_end
echo "PASS: focus lost pauses a level, focus back resumes it"
