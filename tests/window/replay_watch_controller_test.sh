#!/bin/bash
# Watching a replay with a controller (SDL virtual joysticks in the test build of the game, as
# controller_test.sh): A pauses and plays on, the right bumper goes to the next level's start,
# the left bumper back to the one before, X one tick on; each picture F12 takes is the headless
# runner's shot of its tick.
#   replay_watch_controller_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
# (the test build is named by HOOFSTORM_VIRTUAL_PAD_GAME)
set -u
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/pad_lib.sh"
window_test_arguments "$@"
REPLAY=$(realpath "$WINDOW_TESTS_DIR/../replays/bot-speed-4.hfr")

start_display
start_pad_game --replay "$REPLAY"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window

LOOKED=()

# look NAME TEST [playing]: takes screenshots until the tick shown passes TEST (an arithmetic
# test of $SHOT_TICK, with $BEFORE the tick of the last look): a controller's button reaches the
# game with its next look at the controllers, which may come after a key pressed meanwhile.
# Keeps the picture as looked-NAME.png, to be held against the runner's, unless the run is
# playing. A button that did nothing fails after 10 s.
BEFORE=0
look() {
    local deadline=$((SECONDS + 10))
    replay_screenshot
    until (($2)); do
        [ $SECONDS -lt $deadline ] || fail "$1: the window shows tick $SHOT_TICK after tick $BEFORE"
        nap 0.1
        replay_screenshot
    done
    # Only a paused run shows the picture of a tick: one playing is caught within one.
    if [ "${3:-}" != playing ]; then
        cp "$SHOT" "$SCRATCH/looked-$1.png"
        LOOKED+=("$1:$SHOT_TICK")
    fi
    echo "$1: tick $SHOT_TICK"
    BEFORE=$SHOT_TICK
}

# look_paused NAME: takes screenshots until two a moment apart show one tick (paused).
look_paused() {
    local deadline=$((SECONDS + 10)) last=-1
    replay_screenshot
    until [ "$SHOT_TICK" = "$last" ]; do
        [ $SECONDS -lt $deadline ] || fail "$1: the run did not stand still (tick $SHOT_TICK)"
        last=$SHOT_TICK
        nap 0.3
        replay_screenshot
    done
    cp "$SHOT" "$SCRATCH/looked-$1.png"
    LOOKED+=("$1:$SHOT_TICK")
    echo "$1: tick $SHOT_TICK"
    BEFORE=$SHOT_TICK
}

pad attach
[ "$(last_line=$(grep -v '^ok ' "$SCRATCH/pad.log" | tail -n 1); echo "$last_line")" = "attached 0" ] ||
    fail "no controller plugged in: $(tail -n 2 "$SCRATCH/pad.log")"
nap 1
pad "tap 0 a"
look_paused paused
paused=$SHOT_TICK
nap 1
look still "SHOT_TICK == BEFORE"
pad "tap 0 x"
look step "SHOT_TICK != BEFORE"
[ "$SHOT_TICK" = $((paused + 1)) ] || fail "X went from $paused to $SHOT_TICK, not one tick on"
pad "tap 0 rightshoulder"
look level-one "SHOT_TICK > BEFORE"
first=$SHOT_TICK
pad "tap 0 rightshoulder"
look level-two "SHOT_TICK > BEFORE"
pad "tap 0 leftshoulder"
look level-back "SHOT_TICK != BEFORE"
[ "$SHOT_TICK" = "$first" ] || fail "the left bumper at a level's start went to $SHOT_TICK, not $first"
pad "tap 0 a"
look playing "SHOT_TICK > BEFORE" playing
pad "tap 0 a"
look_paused played-on
[ "$SHOT_TICK" -gt "$first" ] || fail "A did not play on from $first"

REF="$SCRATCH/reference"
mkdir -p "$REF"
cp "$IMAGES" "$REF/images.dat"
for entry in "${LOOKED[@]}"; do echo "at ${entry#*:} shot $REF/${entry%%:*}.png"; done |
    sort -n -k2 >"$REF/shots.txt"
timeout 60 "$HEADLESS" --replay "$REPLAY" --dir "$REF" --script "$REF/shots.txt" >/dev/null 2>&1 ||
    fail "the runner's shots failed"
for entry in "${LOOKED[@]}"; do
    name=${entry%%:*}
    differ=$(compare -metric AE "$SCRATCH/looked-$name.png" "$REF/$name.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "$name: the picture of tick ${entry#*:} differs from the runner's in $differ pixels"
done
echo "PASS: A pauses and plays on, X steps, the bumpers go by levels, each picture the runner's"
