#!/bin/bash
# A short game in the real window, driven the way a player drives it: answer the key prompt,
# click through the intro, compare the main menu with the headless runner's frame of it,
# start a new game, shoot at the deer until one falls (or the tries run out), leave the level
# with Escape, get past the game-over screen (and the name entry when the score made the
# table), quit from the menu, click through the ending, exit status 0. Each screen is
# recognised by the headless runner's frame of it rather than by waiting a guessed time.
#   menu_play_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

# A point inside the New Game area, in the driver's units (the resting place of the mouse,
# REST_X and REST_Y, comes with the window tests' library).
NEW_GAME_X=158
NEW_GAME_Y=69

start_display

# ---- the headless runner's frames of the same screens, as references ----
REF="$SCRATCH/reference"
game_references "$HEADLESS" "$IMAGES" "$REF" "$NEW_GAME_X" "$NEW_GAME_Y"

# ---- the real window ----
start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
reach_menu "$REF"

expect_menu_as "$REF/menu.png"

advance "$NEW_GAME_X" "$NEW_GAME_Y" "$REF/menu.png" "$REF/card.png"
# The deer run wherever chance sends them, so the field is recognised with room for them.
advance "$REST_X" "$REST_Y" "$REF/card.png" "$REF/field.png" 4000
field_since=$SECONDS

# Shots at the deer: three quick pictures of the field give a deer's place and its way, and
# the shot goes where it will be by the time the click lands. The score at the right of the
# status line tells a hit.
status_score() {
    "$IMAGEMAGICK_CONVERT" "$1" -crop 120x9+200+0 +repage "$2" || fail "cannot crop the status line"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# changed_centre A B: sets CX CY to the middle of what moved between two pictures of the field.
changed_centre() {
    local box w rest h x y
    compare -fuzz 3% "$1" "$2" -compose Src -highlight-color white -lowlight-color black \
        "$SCRATCH/moved.png" 2>/dev/null
    box=$("$IMAGEMAGICK_CONVERT" "$SCRATCH/moved.png" -crop 320x185+0+15 +repage -format %@ info: 2>/dev/null)
    w=${box%%x*}; rest=${box#*x}; h=${rest%%+*}; rest=${rest#*+}; x=${rest%%+*}; y=${rest#*+}
    [ "$w" -gt 3 ] && [ "$w" -lt 100 ] && [ "$h" -lt 60 ] || return 1
    CX=$((x + w / 2))
    CY=$((y + 15 + h / 2))
}
status_score "$REF/field.png" "$SCRATCH/score_zero.png"
scored=""
shots=0
for attempt in $(seq 25); do
    # Without hits the level ends by itself when its deer have run out, in 50 to 60 s; the
    # shooting stops in good time, so that the Escape below still finds the level running.
    [ $((SECONDS - field_since)) -lt 25 ] || break
    # (a deer moves some pixels a step: the pictures are taken a little apart)
    t1=$(now_ms); game_shot "$SCRATCH/f1.png"; t2=$(now_ms)
    nap 0.04; game_shot "$SCRATCH/f2.png"
    nap 0.04; t3=$(now_ms); game_shot "$SCRATCH/f3.png"; t4=$(now_ms)
    if changed_centre "$SCRATCH/f1.png" "$SCRATCH/f2.png"; then
        x1=$CX; y1=$CY
        if changed_centre "$SCRATCH/f2.png" "$SCRATCH/f3.png"; then
            step_ms=$(((t3 + t4 - t1 - t2) / 4 + 1))
            lead_ms=$(($(now_ms) - (t3 + t4) / 2 + 60))
            aim_x=$((CX + (CX - x1) * lead_ms / step_ms))
            aim_y=$((CY + (CY - y1) * lead_ms / step_ms))
            if [ $aim_x -ge 0 ] && [ $aim_x -lt 320 ] && [ $aim_y -ge 15 ] && [ $aim_y -lt 200 ]; then
                click_at $((aim_x * 2)) "$aim_y"
                shots=$((shots + 1))
            fi
        fi
    fi
    nap 0.15
    game_shot "$SCRATCH/field_now.png"
    # a changed score line means a hit only while the field is still there
    [ "$(differing_pixels "$SCRATCH/field_now.png" "$REF/field.png")" -le 4000 ] ||
        fail "the level ended before the test left it"
    status_score "$SCRATCH/field_now.png" "$SCRATCH/score_now.png"
    [ "$(differing_pixels "$SCRATCH/score_now.png" "$SCRATCH/score_zero.png")" -gt 0 ] &&
        { scored=1; break; }
done
if [ -n "$scored" ]; then echo "level: a hit with $shots shots"; else echo "level: $shots shots, no hit"; fi
xdotool key Escape || fail "cannot press Escape"
wait_for_screen "$REF/gameover.png" 20

cp "$SCRATCH/play/ZOVI.DAT" "$SCRATCH/zovi_before.dat" || fail "the game wrote no ZOVI.DAT"
click_at "$REST_X" "$REST_Y"
if [ -z "$scored" ]; then
    # no score: straight back to the menu, the table untouched
    wait_for_screen "$REF/menu.png" 20
    cmp -s "$SCRATCH/zovi_before.dat" "$SCRATCH/play/ZOVI.DAT" ||
        fail "ZOVI.DAT changed although nothing was scored"
    echo "game over: no score, straight back to the menu"
else
    # a score beats the empty table: the name entry comes up and waits for the name
    for i in $(seq 100); do
        screen_is "$REF/gameover.png" || break
        nap 0.1
    done
    game_shot "$SCRATCH/settled.png"
    for i in $(seq 100); do
        nap 0.2
        game_shot "$SCRATCH/settling.png"
        [ "$(differing_pixels "$SCRATCH/settling.png" "$SCRATCH/settled.png")" = 0 ] && break
        cp "$SCRATCH/settling.png" "$SCRATCH/settled.png"
    done
    screen_is "$REF/menu.png" && fail "the menu came back without asking for a name"
    xdotool type --delay 50 ZEBRA || fail "cannot type the name"
    xdotool key Return || fail "cannot press Return"
    wait_for_screen "$REF/menu.png" 20
    # the first row of the table: the name at offset 46, its score at offset 218
    first_name=$(dd if="$SCRATCH/play/ZOVI.DAT" bs=1 skip=46 count=20 2>/dev/null | tr -d '\0')
    [ "$first_name" = "ZEBRA" ] || fail "the table's first name is '$first_name', not ZEBRA"
    top_score=$(od -An -tu4 -j218 -N4 "$SCRATCH/play/ZOVI.DAT" | tr -d ' ')
    [ "$top_score" -gt 0 ] || fail "the table's first score is $top_score"
    echo "game over: the score $top_score made the table under the name ZEBRA"
fi

quit_through_ending "$REF"
expect_clean_end
echo "PASS: intro, menu, a level left with Escape, game over, quit, ending, exit status 0"
