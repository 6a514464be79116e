#!/bin/bash
# Input and frames in time, with a probe standing in for a game's frame loop at speed 4 (120
# ticks a second; it reads the mouse once a tick and changes its screen every tick): a click
# quicker than a tick and a pointer move right after it both reach the first frame after
# them, the release the frame after; every tick is presented on an Xvfb screen (which reports
# no refresh rate); focus moved to another window or the Pause key stops the game's clock
# (no frames, and the tick count goes on afterwards as if the pause never was), focus back
# or Pause again lets it run on; with --no-autopause it runs on without focus.
#   frame_input_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"
start_display
build_helper quick_click -lX11 -lXtst
TICK_MS=8.3332

GAME_ENVIRONMENT="$GAME_ENVIRONMENT HOOFSTORM_PROBE_FRAMES=1"
start_game "$PROBE" "$IMAGES"
wait_for_output "ready" 20
find_window
start_other_window
xdotool windowfocus --sync "$WID" || fail "cannot focus the probe"
read -r LEFT TOP < <(xwininfo -id "$WID" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')

# last_tick_line: the latest "tick" line of the probe.
last_tick_line() { grep '^tick' "$SCRATCH/stdout.txt" | tail -n1; }
# tick_lines_after N: the probe's tick lines after the first N.
tick_lines_after() { grep '^tick' "$SCRATCH/stdout.txt" | tail -n +$(($1 + 1)); }

# ---- a quick click and a move right after it ----
for attempt in 1 2 3; do
    xdotool mousemove --window "$WID" 100 100 || fail "cannot move the pointer"
    nap 0.3
    before=$(grep -c '^tick' "$SCRATCH/stdout.txt")
    # the move goes to (300, 200) of the 640 x 480 window: mouse (300, 83)
    sent=$("$SCRATCH/quick_click" $((LEFT + 300)) $((TOP + 200))) || fail "cannot send the click"
    nap 0.3
    mapfile -t lines < <(tick_lines_after "$before")
    [ "${#lines[@]}" -ge 2 ] || fail "the probe saw $(printf '%s; ' "${lines[@]}") after the click"
    read -r _ tick1 _ x1 y1 b1 _ at1 <<<"${lines[0]}"
    read -r _ tick2 _ x2 y2 b2 _ _ <<<"${lines[1]}"
    [ "$x1 $y1 $b1" = "300 83 1" ] ||
        fail "the first frame after the click read '${lines[0]}', not the press at the new place"
    [ "$x2 $y2 $b2" = "300 83 0" ] && [ "$tick2" = $((tick1 + 1)) ] ||
        fail "the frame after read '${lines[1]}', not the release"
    # by the first tick after the events (a tick and a little for the server to pass them on)
    within=$(awk -v a="$at1" -v s="$sent" -v t="$TICK_MS" 'BEGIN { print (a - s <= t + 4) ? 1 : 0 }')
    [ "$within" = 1 ] && break
    echo "(the read came $(awk -v a="$at1" -v s="$sent" 'BEGIN { print a - s }') ms after the events; again)"
    [ "$attempt" = 3 ] && fail "the click and the move took more than a tick to reach the game"
done
echo "quick click and move: both in the first frame after them, $(awk -v a="$at1" -v s="$sent" 'BEGIN { printf "%.1f", a - s }') ms on"

# ---- every tick presented ----
count_frames 3
[ "$FRAMES" -ge 350 ] || fail "$FRAMES frames presented in 3 s of 360 ticks (longest gap $LONGEST_GAP_MS ms)"
echo "frames: $FRAMES in 3 s at 120 ticks a second, longest gap $LONGEST_GAP_MS ms"

# ---- pause: focus elsewhere, the Pause key ----
# pause_check HOW RESUME: pauses by HOW, expects no frames and the clock stopped, resumes.
pause_check() {
    local before_line tick_before tick_after started ended
    xdotool mousemove --window "$WID" 120 100
    nap 0.2
    before_line=$(last_tick_line)
    read -r _ tick_before _ <<<"$before_line"
    started=$(date +%s%N)
    eval "$1" || fail "cannot pause with '$1'"
    nap 0.3
    count_frames 2
    [ "$FRAMES" -le 1 ] || fail "$FRAMES frames presented while paused by '$1'"
    eval "$2" || fail "cannot resume with '$2'"
    nap 0.2
    xdotool mousemove --window "$WID" 130 100
    nap 0.2
    ended=$(date +%s%N)
    read -r _ tick_after _ <<<"$(last_tick_line)"
    [ "$(last_tick_line)" != "$before_line" ] || fail "the probe did not run on after '$2'"
    # 2.3 s of the wall clock passed while paused: the ticks counted only the rest
    local running_ms=$(((ended - started) / 1000000 - 2300))
    [ $((tick_after - tick_before)) -le $((running_ms * 120 / 1000 + 12)) ] ||
        fail "the tick count went on while paused: $((tick_after - tick_before)) ticks in $((running_ms + 2300)) ms"
    count_frames 1
    [ "$FRAMES" -ge 100 ] || fail "only $FRAMES frames a second after '$2'"
}
pause_check "xdotool windowfocus --sync $OTHER_WID" "xdotool windowfocus --sync $WID"
pause_check "xdotool key Pause" "xdotool key Pause"
grep -q '^key' "$SCRATCH/stdout.txt" && fail "the Pause key reached the game"
echo "pause: no frames and the clock stopped while the focus was elsewhere and after Pause"

send_close_request
wait_for_exit 10 || fail "the probe is still running 10 s after the close request"
expect_clean_end

# ---- --no-autopause ----
start_game "$PROBE" "$IMAGES" --no-autopause
wait_for_output "ready" 20
find_window
xdotool windowfocus --sync "$OTHER_WID" || fail "cannot focus the other window"
nap 0.3
count_frames 1
[ "$FRAMES" -ge 100 ] || fail "with --no-autopause only $FRAMES frames a second without focus"
send_close_request
wait_for_exit 10 || fail "the probe is still running 10 s after the close request"
expect_clean_end
echo "PASS: a quick click and a move in one tick, every tick presented, pause, --no-autopause"
