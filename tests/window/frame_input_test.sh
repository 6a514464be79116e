#!/bin/bash
# Input and frames in time, with a probe standing in for a game's frame loop at speed 4 (120
# ticks a second; it reads the mouse once a tick and changes its screen every tick): a click
# quicker than a tick and a pointer move right after it both reach one read of the mouse, the
# release the read after; every frame the probe makes is presented on an Xvfb screen (which
# reports no refresh rate); focus moved to another window or the Pause key stops the game's
# clock (no frames, and the tick count goes on afterwards as if the pause never was), focus
# back or Pause again lets it run on; with --no-autopause it runs on without focus.
# Each check holds what the window did against what the probe did in the same while, so a
# machine too busy to give the probe every tick makes none of them fail; how soon the input
# arrives is measured by bench/window/input_latency_bench.cpp, not here.
#   frame_input_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"
start_display
build_helper quick_click -lX11 -lXtst

GAME_ENVIRONMENT="$GAME_ENVIRONMENT HOOFSTORM_PROBE_FRAMES=1"
start_game "$PROBE" "$IMAGES"
wait_for_output "ready" 20
find_window
start_other_window
xdotool windowfocus --sync "$WID" || fail "cannot focus the probe"
read -r LEFT TOP < <(xwininfo -id "$WID" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# last_tick_line: the latest "tick" line of the probe.
last_tick_line() { grep '^tick' "$SCRATCH/stdout.txt" | tail -n1; }
# tick_lines_after N: the probe's tick lines after the first N.
tick_lines_after() { grep '^tick' "$SCRATCH/stdout.txt" | tail -n +$(($1 + 1)); }
tick_line_count() { grep -c '^tick' "$SCRATCH/stdout.txt"; }
answer_count() { grep -c '^frames' "$SCRATCH/stdout.txt"; }

# until_probe CONDITION WHAT: waits (10 s at most) until the shell test CONDITION holds.
until_probe() {
    local deadline=$((SECONDS + 10))
    until eval "$1"; do
        [ $SECONDS -lt $deadline ] || fail "$2"
        game_running || fail "the probe ended while waiting: $2"
        nap 0.02
    done
}

# moved_to X Y: moves the pointer to window point (X, Y) and waits until the probe has read
# it there (every event sent before it has then reached the probe too).
moved_to() {
    xdotool mousemove --window "$WID" "$1" "$2" || fail "cannot move the pointer"
    local x=$(($1 * 640 / 640)) y=$(($2 * 200 / 480))
    until_probe '[[ "$(last_tick_line)" == *" mouse $x $y 0 at "* ]]' \
        "the probe did not read the pointer at $1,$2: $(last_tick_line)"
}

# ask_count: the probe's answer to SIGUSR1, as COUNTED_FRAMES, COUNTED_TICK and COUNTED_AT.
ask_count() {
    local before answer
    before=$(answer_count)
    kill -USR1 "$(game_process)" || fail "cannot ask the probe how far it is"
    until_probe '[ "$(answer_count)" -gt "$before" ]' "the probe did not say how far it is"
    answer=$(grep '^frames' "$SCRATCH/stdout.txt" | tail -n1)
    read -r _ COUNTED_FRAMES _ _ _ COUNTED_TICK _ COUNTED_AT <<<"$answer"
}

# frames_in SECONDS: FRAMES that reached the X server in that while, MADE the frames the probe
# made meanwhile and PRESENTED those the window presented.
frames_in() {
    local before lines
    before=$(answer_count)
    count_frames "$1" "$(game_process)"
    until_probe '[ "$(answer_count)" -ge $((before + 2)) ]' \
        "the probe did not say how many frames it made"
    mapfile -t lines < <(grep '^frames' "$SCRATCH/stdout.txt" | tail -n +$((before + 1)))
    MADE=$(($(awk '{ print $2 }' <<<"${lines[1]}") - $(awk '{ print $2 }' <<<"${lines[0]}")))
    PRESENTED=$(($(awk '{ print $4 }' <<<"${lines[1]}") - $(awk '{ print $4 }' <<<"${lines[0]}")))
}

# expect_every_frame_shown SECONDS WHEN: in that while the probe ran (a game's frame loop on
# a machine, however busy, makes some frames a second), the window presented every frame it
# made (with a frame at either end of the while to spare), and they reached the X server: all
# of them on a quiet machine, and at least half on a busy one, where X takes in two frames at
# once and its damage reports cannot tell them apart.
expect_every_frame_shown() {
    frames_in "$1"
    [ "$MADE" -ge $((30 * $1)) ] || fail "$2: the probe made only $MADE frames in $1 s"
    [ "$PRESENTED" -ge $((MADE - 2)) ] ||
        fail "$2: the window presented $PRESENTED of the $MADE frames the probe made in $1 s"
    [ "$FRAMES" -ge $((PRESENTED / 2)) ] ||
        fail "$2: the X server saw $FRAMES of the $PRESENTED frames presented in $1 s (longest gap $LONGEST_GAP_MS ms)"
}

# ---- a quick click and a move right after it ----
moved_to 100 100
before=$(tick_line_count)
# the move goes to (300, 200) of the 640 x 480 window: mouse (300, 83)
sent=$("$SCRATCH/quick_click" $((LEFT + 300)) $((TOP + 200))) || fail "cannot send the click"
until_probe '[ "$(tick_line_count)" -ge $((before + 2)) ]' "the probe saw no click"
mapfile -t lines < <(tick_lines_after "$before")
read -r _ tick1 _ read1 _ x1 y1 b1 _ at1 <<<"${lines[0]}"
read -r _ tick2 _ read2 _ x2 y2 b2 _ _ <<<"${lines[1]}"
[ "$x1 $y1 $b1" = "300 83 1" ] ||
    fail "the first read after the click was '${lines[0]}', not the press at the new place"
[ "$x2 $y2 $b2" = "300 83 0" ] && [ "$read2" = $((read1 + 1)) ] ||
    fail "the read after '${lines[0]}' was '${lines[1]}', not the release"
echo "quick click and move: both in one read of the mouse, the release in the next" \
     "($(awk -v a="$at1" -v s="$sent" 'BEGIN { printf "%.1f", a - s }') ms after they were sent)"

# ---- every frame presented ----
expect_every_frame_shown 3 "running"
echo "frames: $MADE made, $PRESENTED presented, $FRAMES seen by X in 3 s, longest gap $LONGEST_GAP_MS ms"

# ---- pause: focus elsewhere, the Pause key ----
# paused_notice_shown: "Paused" stands over the middle of the white picture (its box, dark,
# from 264,226 to 376,254 of the 640 x 480 window; the points lie above its letters).
paused_notice_shown() { [ "$(reds_at 282,228 358,228)" != "255 255" ]; }

# pause_check HOW RESUME: pauses by HOW, expects no frames and the clock stopped, resumes.
pause_check() {
    local tick_before at_before paused_from paused_to
    moved_to 120 100
    ask_count
    tick_before=$COUNTED_TICK
    at_before=$COUNTED_AT
    eval "$1" || fail "cannot pause with '$1'"
    until_probe paused_notice_shown "no 'Paused' over the picture after '$1'"
    paused_from=$(now_ms)
    count_frames 2
    [ "$FRAMES" -le 1 ] || fail "$FRAMES frames presented while paused by '$1'"
    paused_to=$(now_ms)
    eval "$2" || fail "cannot resume with '$2'"
    until_probe '! paused_notice_shown' "'Paused' stays over the picture after '$2'"
    ask_count
    # The probe's clock between its two answers, less the time it was surely paused: the ticks
    # it counted in that while cannot be more than that time holds (and a tick at each end).
    local running_ms ticks
    running_ms=$(awk -v a="$at_before" -v b="$COUNTED_AT" -v p=$((paused_to - paused_from)) \
                     'BEGIN { printf "%d", b - a - p }')
    ticks=$((COUNTED_TICK - tick_before))
    [ "$ticks" -le $((running_ms * 120 / 1000 + 2)) ] ||
        fail "the tick count went on while paused by '$1': $ticks ticks while it ran $running_ms ms"
    expect_every_frame_shown 1 "after '$2'"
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
# the pointer's move comes after the focus went, so once the probe has read it the window
# knows it has lost the focus
moved_to 200 100
expect_every_frame_shown 1 "with --no-autopause and the focus elsewhere"
paused_notice_shown && fail "'Paused' over the picture with --no-autopause"
send_close_request
wait_for_exit 10 || fail "the probe is still running 10 s after the close request"
expect_clean_end
echo "PASS: a quick click and a move in one read, every frame presented, pause, --no-autopause"
