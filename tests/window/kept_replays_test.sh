#!/bin/bash
# Every run kept without asking: a run played in the window with no option is found in the
# replays folder beside the saves, in its index, and plays back headless to the same end;
# --list-replays shows it; --replay last shows it again in the window; --no-record keeps
# nothing; and the oldest runs go once there are more than fifty, but never one that placed
# in the high-score table.
#   kept_replays_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

start_display
REF="$SCRATCH/reference"
mkdir -p "$REF"
menu_references "$HEADLESS" "$IMAGES"
KEPT="$SCRATCH/play/replays"

# A run as a player starts it: the key prompt answered, the first intro picture, the window
# closed.
short_run() {
    start_game "$GAME" "$IMAGES" "$@"
    wait_for_output "press any key to begin HOOFSTORM!" 30
    find_window
    xdotool type --delay 30 x || fail "cannot type into the window"
    wait_for_screen "$SCRATCH/menu-reference/intro1.png" 20
    send_close_request
    wait_for_exit 10 || fail "the window did not close"
    expect_clean_end
}

kept_files() { ls "$KEPT" 2>/dev/null | grep -c '\.hfr$'; }
index_lines() { grep -vc '^#' "$KEPT/index.txt" 2>/dev/null; }

# ---- nothing kept yet: --replay last says so, in the window too (as the desktop entry's
# action starts it, with no terminal to read) ----
start_game "$GAME" "$IMAGES" --replay last
expect_words_held "hoofstorm: there is no kept replay in 'replays' yet" 2

# ---- a run with no option is kept ----
short_run
[ "$(kept_files)" = 1 ] || fail "the run left $(kept_files) files in $KEPT, not one"
[ "$(index_lines)" = 1 ] || fail "the index holds $(index_lines) runs, not one"
FILE=$(ls "$KEPT"/*.hfr)
grep -q "	$(basename "$FILE")\$" "$KEPT/index.txt" || fail "the index does not name $FILE"
cp "$SCRATCH/stdout.txt" "$SCRATCH/first-run.txt"
AGAIN="$SCRATCH/again"
mkdir -p "$AGAIN"
cp "$IMAGES" "$AGAIN/images.dat"
timeout 60 "$HEADLESS" --replay "$FILE" --dir "$AGAIN" >"$AGAIN/stdout.txt" 2>"$AGAIN/stderr.txt" ||
    fail "the kept run does not play back headless: $(cat "$AGAIN/stderr.txt")"
grep -q "state level=0 score=0 .* picture=0 " "$AGAIN/stdout.txt" ||
    fail "the kept run does not end on the first intro picture: $(tail -c 200 "$AGAIN/stdout.txt")"
echo "kept: $(basename "$FILE"), playing back headless to the window's close"

# ---- listed, and shown again by --replay last ----
(cd "$SCRATCH/play" && "$GAME" --list-replays) >"$SCRATCH/list.txt" 2>&1 ||
    fail "--list-replays failed: $(cat "$SCRATCH/list.txt")"
[ "$(wc -l <"$SCRATCH/list.txt")" = 1 ] || fail "--list-replays printed: $(cat "$SCRATCH/list.txt")"
grep -qE "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  score +0  level -  +speed [0-9]  +0:[0-9]{2}  .*$(basename "$FILE")\$" \
    "$SCRATCH/list.txt" || fail "--list-replays printed: $(cat "$SCRATCH/list.txt")"
start_game "$GAME" "$IMAGES" --replay last
wait_for_exit 30 || fail "the playback of the last run did not end by itself"
expect_clean_end
cmp -s "$SCRATCH/stdout.txt" "$SCRATCH/first-run.txt" ||
    fail "--replay last shows another console text than the run had"
[ "$(kept_files)" = 1 ] || fail "watching a replay kept a run of its own"
echo "listed: $(cat "$SCRATCH/list.txt"); --replay last plays it"

# ---- --no-record keeps nothing ----
short_run --no-record
[ "$(kept_files)" = 1 ] || fail "a run with --no-record was kept"
echo "--no-record: nothing kept"

# ---- the oldest go beyond fifty, a run in the high-score table never ----
{
    echo "# kept runs"
    for n in $(seq 10 60); do
        placed=0
        [ "$n" = 10 ] && placed=1
        cp "$FILE" "$KEPT/old-$n.hfr"
        printf '2026-01-01 00:%s:00\t%s\t3\t2\t60\t%s\told-%s.hfr\n' "$n" "$n" "$placed" "$n"
    done
} >"$KEPT/index.txt"
rm "$FILE"
short_run
[ "$(index_lines)" = 51 ] || fail "the index holds $(index_lines) runs, not 51"
[ -f "$KEPT/old-10.hfr" ] || fail "the run that placed in the table was pruned"
[ ! -e "$KEPT/old-11.hfr" ] || fail "the oldest run beyond fifty was kept"
grep -q "old-11.hfr" "$KEPT/index.txt" && fail "the index still names the pruned run"
[ -f "$KEPT/old-12.hfr" ] || fail "a run among the newest fifty was pruned"
[ "$(kept_files)" = 51 ] || fail "$(kept_files) files are left, not 51"
[ "$(basename "$(ls -t "$KEPT"/*.hfr | head -n1)")" = "$(tail -n1 "$KEPT/index.txt" | cut -f7)" ] ||
    fail "the newest run is not last in the index"
# ---- a run killed outright: kept as far as it reached the disk, listed, played to its cut ----
rm -f "$KEPT"/*.hfr "$KEPT/index.txt"
start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
FILE=$(ls "$KEPT"/*.hfr 2>/dev/null)
[ -n "$FILE" ] && [ -s "$FILE" ] || fail "a run under way has no file of its own with its header yet"
[ "$(index_lines)" = 1 ] || fail "a run under way is not listed: $(cat "$KEPT/index.txt")"
at_start=$(stat -c %s "$FILE")
xdotool type --delay 30 x || fail "cannot type into the window"
wait_for_screen "$SCRATCH/menu-reference/intro1.png" 20
# Until the recording has brought the intro to the disk (it does every two seconds of play).
for i in $(seq 200); do
    [ "$(stat -c %s "$FILE")" -gt "$at_start" ] && break
    nap 0.05
done
[ "$(stat -c %s "$FILE")" -gt "$at_start" ] || fail "the recording did not reach the disk as the run went on"
kill -KILL "$(game_process)" || fail "cannot kill the game"
wait_for_exit 10 || fail "the killed game is still running"
[ "$(kept_files)" = 1 ] || fail "the killed run left $(kept_files) files"
[ "$(index_lines)" = 1 ] || fail "the killed run is not in the index: $(cat "$KEPT/index.txt")"
timeout 60 "$HEADLESS" --replay "$FILE" --dir "$AGAIN" >"$AGAIN/stdout.txt" 2>"$AGAIN/stderr.txt"
status=$?
[ "$status" = 0 ] || fail "the killed run does not play back headless: status $status, $(cat "$AGAIN/stderr.txt")"
grep -q "hoofstorm-headless: replay: the run was cut off here, at tick [0-9]*: its program was ended" \
    "$AGAIN/stderr.txt" || fail "the playback of the killed run does not say where it was cut: $(cat "$AGAIN/stderr.txt")"
grep -q "state level=0 score=0 .* picture=0 " "$AGAIN/stdout.txt" ||
    fail "the killed run does not play to the first intro picture: $(tail -c 200 "$AGAIN/stdout.txt")"
# In the window it plays to its cut and stays there, saying so, until the player leaves: the
# picture it holds is the runner's of the tick of the cut.
start_game "$GAME" "$IMAGES" --replay last
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
for i in $(seq 400); do
    file_has "$SCRATCH/stderr.txt" "the run was cut off here" && break
    game_running || fail "the window closed at the cut instead of showing it"
    nap 0.05
done
cut=$(sed -n 's/^hoofstorm: replay: the run was cut off here, at tick \([0-9]*\): .*/\1/p' "$SCRATCH/stderr.txt")
[ -n "$cut" ] || fail "the window does not say where the run was cut: $(cat "$SCRATCH/stderr.txt")"
replay_screenshot
[ "$SHOT_TICK" = "$cut" ] || fail "held at the cut, the window shows tick $SHOT_TICK, not $cut"
echo "at $cut shot $AGAIN/cut.png" >"$AGAIN/cut.txt"
timeout 60 "$HEADLESS" --replay "$FILE" --dir "$AGAIN" --script "$AGAIN/cut.txt" >/dev/null 2>&1
[ "$(compare -metric AE "$SHOT" "$AGAIN/cut.png" null: 2>&1)" = 0 ] ||
    fail "the picture held at the cut is not the runner's picture of tick $cut"
game_running || fail "the window closed at the cut instead of showing it"
xdotool key Escape || fail "cannot press Escape"
wait_for_exit 10 || fail "Escape did not end the playback held at its cut"
[ "$GAME_STATUS" = 0 ] || fail "the playback of the killed run ended with status $GAME_STATUS"
echo "killed: the run kept to its last flush, listed, played to its cut headless and in the window"

echo "PASS: every run kept, listed, shown by --replay last, none with --no-record, pruned" \
     "to the newest fifty and the runs in the table, a killed run kept to its cut"
