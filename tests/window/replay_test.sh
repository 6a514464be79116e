#!/bin/bash
# Replays in the real window: a run recorded by the headless runner shown at its recorded pace
# (never faster than it was played) without touching the player's ZOVI.DAT; Escape stopping a
# playback; a damaged file refused with status 2; and a run recorded in the window played
# back by the headless runner with the same console text.
#   replay_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

start_display

# ---- a run recorded headless: the intro, speed 4 on the options screen, quit, the ending ----
REC="$SCRATCH/recorded"
mkdir -p "$REC"
cp "$IMAGES" "$REC/images.dat" || fail "no images.dat at $IMAGES"
cat > "$REC/script.txt" <<SCRIPT
wait 300
key 32
until picture 0
wait 1000
mouse $REST_X $REST_Y
shot intro1.png
click left
until picture 1
wait 1000
shot intro2.png
click left
until picture 2
wait 8000
shot menu.png
mouse 478 119
click left
until picture 5
wait 1500
mouse 506 96
click left
wait 300
mouse $REST_X $REST_Y
wait 300
mouse 318 179
click left
until picture 2
wait 1500
key 27
until picture 9
wait 1500
shot ending1.png
click left
wait 1500
shot ending2.png
click left
until exit
SCRIPT
# The script's waits alone add up to 17.9 s of play. The menu stays 8 s: a playback that has
# fallen behind its recorded pace (a machine busy with twice the tests it has processors for)
# gives the game's answers as soon as they are due and so catches up, and the menu is the
# part of the run the window is watched for. The window's clock starts with the program,
# before the window opens, so a playback may gain up to the second that takes at its start.
RECORDED_MS=17900
OPENING_MS=1000
timeout 60 "$HEADLESS" --script "$REC/script.txt" --dir "$REC" --record "$SCRATCH/run.hfr" \
    >"$REC/stdout.txt" 2>"$REC/stderr.txt" || fail "the headless recording failed"
[ "$(od -An -tu1 -N1 "$REC/ZOVI.DAT" | tr -d ' ')" = 4 ] || fail "the recorded run set no speed 4"

# ---- shown in the window ----
{ printf '\001'; head -c 265 /dev/zero; } > "$SCRATCH/player.dat"
mkdir -p "$SCRATCH/play"
cp "$SCRATCH/player.dat" "$SCRATCH/play/ZOVI.DAT"
now_ms() { echo $(($(date +%s%N) / 1000000)); }
started=$(now_ms)
start_game "$GAME" "$IMAGES" --replay "$SCRATCH/run.hfr"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
wait_for_screen "$REC/menu.png" 30
wait_for_exit 60 || fail "the playback did not end"
elapsed=$(($(now_ms) - started))
expect_clean_end
cmp -s "$SCRATCH/stdout.txt" "$REC/stdout.txt" ||
    fail "the window's console text differs from the recorded run's"
[ "$elapsed" -ge $((RECORDED_MS - OPENING_MS)) ] ||
    fail "the playback took $elapsed ms, less than the $RECORDED_MS ms the run was played in"
cmp -s "$SCRATCH/play/ZOVI.DAT" "$SCRATCH/player.dat" ||
    fail "the playback wrote the player's ZOVI.DAT"
echo "playback: the recorded run shown in $elapsed ms, the player's ZOVI.DAT untouched"

# ---- Escape stops a playback ----
start_game "$GAME" "$IMAGES" --replay "$SCRATCH/run.hfr"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
# At once: the recorded run lasts far longer than the 5 s it may take to stop, and an intro
# slide shown for a second is easily missed by a loaded machine's screenshots.
xdotool key Escape || fail "cannot press Escape"
wait_for_exit 5 || fail "Escape did not stop the playback within 5 s"
expect_clean_end
echo "playback: Escape stops it"

# ---- a damaged replay: refused ----
head -c 100 "$SCRATCH/run.hfr" > "$SCRATCH/cut.hfr"
start_game "$GAME" "$IMAGES" --replay "$SCRATCH/cut.hfr"
expect_words_held "hoofstorm: cannot play '$SCRATCH/cut.hfr': " 2
echo "playback: a damaged replay is refused with status 2, said in the window too"

# ---- recorded in the window, played back headless ----
rm -f "$SCRATCH/play/ZOVI.DAT"
start_game "$GAME" "$IMAGES" --record "$SCRATCH/window.hfr"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
reach_menu "$REC"
quit_through_ending "$REC"
expect_clean_end
[ -s "$SCRATCH/window.hfr" ] || fail "the window wrote no recording"
AGAIN="$SCRATCH/again"
# The same console text; the runner adds its state line after it.
expect_headless_playback "$HEADLESS" "$SCRATCH/window.hfr" "$AGAIN"
grep -q "state level=0 score=0 .* picture=9 " "$AGAIN/stdout.txt" ||
    fail "the headless playback does not end on the ending: $(tail -c 200 "$AGAIN/stdout.txt")"
echo "recording: the window's run plays back headless with the same console text"

# ---- a recording ended by closing the window: its playback ends there too ----
start_game "$GAME" "$IMAGES" --record "$SCRATCH/closed.hfr"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
xdotool type --delay 30 x || fail "cannot type into the window"
wait_for_screen "$REC/intro1.png" 20
send_close_request
wait_for_exit 10 || fail "the window did not close"
expect_clean_end
timeout 60 "$HEADLESS" --replay "$SCRATCH/closed.hfr" --dir "$AGAIN" \
    >"$AGAIN/closed.txt" 2>"$AGAIN/stderr.txt"
status=$?
[ "$status" = 0 ] ||
    fail "the playback of the closed window's run ended with $status: $(cat "$AGAIN/stderr.txt")"
grep -q "state level=0 score=0 .* picture=0 " "$AGAIN/closed.txt" ||
    fail "the playback does not end on the first intro picture: $(tail -c 200 "$AGAIN/closed.txt")"
echo "PASS: a recording shown in the window at its pace, Escape, a damaged file refused," \
     "window recordings played back headless, to their end or to the window's close"
