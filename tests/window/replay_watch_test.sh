#!/bin/bash
# Watching a replay in the window as a player does, with the keys and the mouse: paused (the
# picture stands still), one tick on and one back, played at each speed and paused again, the
# starts of levels (Page Down, Page Up), a point of the timeline clicked, the start (Home) and
# the end (End, where the run is held until Escape). After each, F12's picture of the game and
# the window itself (the timeline put away with T) are the headless runner's shot of the very
# tick the window names; the timeline is the window's own, never in the game's picture; no
# speed plays faster than asked; and the console text, however often the run was played again
# to seek back, comes out once, as the headless playback's.
#   replay_watch_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"
REPLAY=$(realpath "$WINDOW_TESTS_DIR/../replays/bot-speed-4.hfr")
TICKS_A_SECOND=120  # speed 4, the run's rate once the game has set its timer

start_display

# ---- the run as the headless runner plays it: its console text and its last tick ----
REF="$SCRATCH/reference"
mkdir -p "$REF"
cp "$IMAGES" "$REF/images.dat"
timeout 60 "$HEADLESS" --replay "$REPLAY" --dir "$REF" >"$REF/stdout.txt" 2>"$REF/stderr.txt" ||
    fail "the headless playback failed: $(cat "$REF/stderr.txt")"
LAST_TICK=$(sed -n 's/^state .* tick=\([0-9]*\)$/\1/p' "$REF/stdout.txt")
[ -n "$LAST_TICK" ] || fail "the headless playback gave no last state line"
grep -v '^state ' "$REF/stdout.txt" > "$REF/console.txt"

start_game "$GAME" "$IMAGES" --replay "$REPLAY"
# The window's run prints its console text only once it plays for the player.
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window

# look NAME: the timeline put away (a watcher's key has just brought it up), then F12: the
# window must show the game's picture of that moment, without the timeline (the window's eyes
# see graphics pictures; the text screen is held against the runner's by F12's picture only).
# The picture and its tick are kept to be held against the runner's shots at the end.
LOOKED=()
look() {
    xdotool key t || fail "cannot press T"
    replay_screenshot
    [ "$(identify -format '%wx%h' "$SHOT")" != 320x200 ] || wait_for_screen "$SHOT" 10
    cp "$SHOT" "$SCRATCH/looked-$1.png"
    LOOKED+=("$1:$SHOT_TICK")
    echo "$1: tick $SHOT_TICK"
}

# play_for SECONDS: plays from a pause and pauses again; sets PLAYED_MS to the longest the run
# can have played meanwhile.
play_for() {
    local started ended
    started=$(date +%s%N)
    xdotool key space || fail "cannot press Space"
    nap "$1"
    xdotool key space || fail "cannot press Space"
    ended=$(date +%s%N)
    PLAYED_MS=$(((ended - started) / 1000000))
}

# ---- paused: the picture and the tick stand still ----
nap 2
xdotool key space || fail "cannot press Space"
look paused
paused_tick=$SHOT_TICK
nap 1
replay_screenshot
[ "$SHOT_TICK" = "$paused_tick" ] || fail "paused at tick $paused_tick, the run went on to $SHOT_TICK"
cmp -s "$SHOT" "$SCRATCH/looked-paused.png" || fail "the paused picture changed"

# ---- one tick on, one back ----
xdotool key period || fail "cannot press ."
look step-on
[ "$SHOT_TICK" = $((paused_tick + 1)) ] || fail "a step on went from $paused_tick to $SHOT_TICK"
xdotool key comma || fail "cannot press ,"
look step-back
[ "$SHOT_TICK" = "$paused_tick" ] || fail "a step back went to $SHOT_TICK, not $paused_tick"
cmp -s "$SHOT" "$SCRATCH/looked-paused.png" || fail "a step on and back does not show the paused picture again"

# ---- each speed: never faster than asked ----
before=$SHOT_TICK
for speed in half double four sixteen; do
    case $speed in
        half) keys="1 minus"; times_num=1; times_den=2 ;;
        double) keys="1 plus"; times_num=2; times_den=1 ;;
        four) keys="plus"; times_num=4; times_den=1 ;;
        sixteen) keys="plus plus"; times_num=16; times_den=1 ;;
    esac
    xdotool key $keys || fail "cannot change the speed"
    play_for 1
    look "speed-$speed"
    advanced=$((SHOT_TICK - before))
    [ "$advanced" -gt 0 ] || fail "at $speed speed the run did not go on ($before to $SHOT_TICK)"
    most=$((PLAYED_MS * TICKS_A_SECOND * times_num / times_den / 1000 + 2))
    [ "$advanced" -le "$most" ] ||
        fail "at $speed speed $advanced ticks went by in $PLAYED_MS ms, more than $most"
    before=$SHOT_TICK
done
xdotool key 1 || fail "cannot set the speed back"

# ---- the timeline is the window's: shown, it is in the window's picture, never the game's ----
xdotool key 1 || fail "cannot press 1"
replay_screenshot
game_shot "$SCRATCH/with-timeline.png"
differing=$(differing_pixels "$SCRATCH/with-timeline.png" "$SHOT")
[ "$differing" -gt 500 ] || fail "the timeline does not show over the picture ($differing pixels differ)"
cmp -s "$SHOT" "$SCRATCH/looked-speed-sixteen.png" ||
    fail "with the timeline up, F12's picture of the game is not the one shown before"

# ---- the starts of levels ----
xdotool key Next || fail "cannot press Page Down"
look level-next
first_level=$SHOT_TICK
[ "$first_level" -gt "$before" ] || fail "Page Down went back, from $before to $first_level"
xdotool key Next || fail "cannot press Page Down"
look level-after
[ "$SHOT_TICK" -gt "$first_level" ] || fail "a second Page Down did not go on from $first_level"
xdotool key Prior || fail "cannot press Page Up"
look level-back
[ "$SHOT_TICK" = "$first_level" ] ||
    fail "Page Up at a level's start went to $SHOT_TICK, not the level before's start $first_level"

# ---- a point of the timeline, clicked: half way ----
geometry=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: *//p')
width=${geometry%x*}
height=${geometry#*x}
xdotool mousemove --window "$WID" $((width / 2)) $((height * 3 / 4)) || fail "cannot move the mouse"
nap 0.3
window_point 320 196
xdotool mousemove --window "$WID" $((width / 2)) "$WY" click 1 || fail "cannot click the timeline"
look timeline-half
[ "$SHOT_TICK" -gt $((LAST_TICK * 2 / 5)) ] && [ "$SHOT_TICK" -lt $((LAST_TICK * 3 / 5)) ] ||
    fail "a click half way along the timeline went to tick $SHOT_TICK of $LAST_TICK"

# ---- the start, and the end, where the run is held ----
xdotool key Home || fail "cannot press Home"
look start
[ "$SHOT_TICK" = 0 ] || fail "Home went to tick $SHOT_TICK"
xdotool key End || fail "cannot press End"
look end
[ "$SHOT_TICK" = "$LAST_TICK" ] || fail "End went to tick $SHOT_TICK, the run ends at $LAST_TICK"
nap 0.5
game_running || fail "the window closed at the end of a run the player had taken in hand"
xdotool key Escape || fail "cannot press Escape"
wait_for_exit 10 || fail "Escape did not end the playback held at its end"
[ "$GAME_STATUS" = 0 ] || fail "the playback ended with status $GAME_STATUS"

# ---- every picture looked at, against the runner's shot of its tick ----
for entry in "${LOOKED[@]}"; do echo "at ${entry#*:} shot $SCRATCH/headless-${entry%%:*}.png"; done |
    sort -n -k2 > "$REF/shots.txt"
timeout 60 "$HEADLESS" --replay "$REPLAY" --dir "$REF" --script "$REF/shots.txt" \
    >/dev/null 2>"$REF/shots-stderr.txt" || fail "the runner's shots failed: $(cat "$REF/shots-stderr.txt")"
for entry in "${LOOKED[@]}"; do
    name=${entry%%:*}
    differ=$(compare -metric AE "$SCRATCH/looked-$name.png" "$SCRATCH/headless-$name.png" null: 2>&1)
    [ "$differ" = 0 ] ||
        fail "$name: the window's picture of tick ${entry#*:} differs from the runner's in $differ pixels"
done
# The console text once, as the run has it, though it was played again for every seek back.
cmp -s "$SCRATCH/stdout.txt" "$REF/console.txt" ||
    fail "the window's console text is not the run's: $(diff "$SCRATCH/stdout.txt" "$REF/console.txt" | head -n 5)"
echo "PASS: paused, stepped, at each speed, at levels' starts, on the timeline, at the start and" \
     "the end, every picture the runner's shot of its tick"
