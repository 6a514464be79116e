#!/bin/bash
# The window backend's input and picture, through a probe program that stands in for the game
# (built with the backend's sources): keys to DOS codes (special keys, the extended keys
# as 0 and a scan code, typed text), the pointer to the driver's range through the 4:3
# letterbox before and after a resize, the button word including a click too quick for any
# frame to see, and the black bars of a window wider than 4:3.
#   input_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

start_display

start_game "$PROBE" "$IMAGES"
wait_for_output "ready" 20
find_window
xdotool windowmove --sync "$WID" 0 0 || fail "cannot move the window"

# expect_lines "EXPECTED LINES" ACTION...: runs the action and requires exactly these new
# lines (separated by '|') on the probe's output.
expect_lines() {
    local expected=$1 mark got deadline count
    shift
    mark=$(wc -l < "$SCRATCH/stdout.txt")
    "$@" || fail "'$*' failed"
    count=$(awk -F'|' '{ print NF }' <<<"$expected")
    deadline=$((SECONDS + 5))
    while [ $SECONDS -lt $deadline ]; do
        [ $(($(wc -l < "$SCRATCH/stdout.txt") - mark)) -ge "$count" ] && break
        nap 0.05
    done
    nap 0.2  # anything more that would follow
    got=$(tail -n +$((mark + 1)) "$SCRATCH/stdout.txt" | paste -sd'|')
    [ "$got" = "$expected" ] || fail "after '$*': expected '$expected', got '$got'"
}

# ---- keys: each special key alone, so a wrong code is easy to see ----
KEY_CASES=(
    "Escape:27" "Return:13" "KP_Enter:13" "BackSpace:8" "Tab:9"
    "Up:0 72" "Down:0 80" "Left:0 75" "Right:0 77"
    "Home:0 71" "End:0 79" "Prior:0 73" "Next:0 81" "Insert:0 82" "Delete:0 83"
    "F1:0 59" "F2:0 60" "F3:0 61" "F4:0 62" "F5:0 63" "F6:0 64" "F7:0 65" "F8:0 66"
    "F9:0 67" "F10:0 68"
)
for case in "${KEY_CASES[@]}"; do
    key=${case%%:*}
    codes=${case#*:}
    expect_lines "$(awk '{ for (i = 1; i <= NF; ++i) printf "%skey %s", (i > 1 ? "|" : ""), $i }' \
                        <<<"$codes")" xdotool key "$key"
done
# Printable characters come from the typed text, case and shift as typed.
expect_lines "key 97|key 90|key 49|key 33|key 126|key 32|key 113" xdotool type --delay 40 'aZ1!~ q'

# ---- the pointer in a 640 x 480 window: the game fills it ----
move() { xdotool mousemove --window "$WID" "$1" "$2"; }
expect_lines "mouse 0 0 0" move 0 0
expect_lines "mouse 639 199 0" move 639 479
expect_lines "mouse 161 50 0" move 161 121
# A press and release sent together still show as a press, then a release.
expect_lines "mouse 161 50 1|mouse 161 50 0" xdotool click 1
expect_lines "mouse 161 50 2|mouse 161 50 0" xdotool click 3
both_buttons() { xdotool mousedown 1 mousedown 3 mouseup 1 mouseup 3; }
expect_lines "mouse 161 50 1|mouse 161 50 3|mouse 161 50 2|mouse 161 50 0" both_buttons

# ---- a wider window: the game keeps 4:3 in the middle, black bars left and right ----
xdotool windowsize --sync "$WID" 1000 500 || fail "cannot resize the window"
# Whatever the resize itself brings has reached the probe once a move made after it has.
xdotool mousemove --window "$WID" 500 250 || fail "cannot move the pointer"
deadline=$((SECONDS + 10))
until [ "$(tail -n 1 "$SCRATCH/stdout.txt")" = "mouse 320 100 0" ]; do
    [ $SECONDS -lt $deadline ] || fail "after the resize the probe read '$(tail -n 1 "$SCRATCH/stdout.txt")'"
    nap 0.05
done
# the game area is 666 x 500 from x = 167
expect_lines "mouse 0 0 0" move 167 0
expect_lines "mouse 639 199 0" move 832 499
expect_lines "mouse 0 100 0" move 50 250
expect_lines "mouse 320 100 0" move 500 250

letterboxed=""
for i in $(seq 50); do
    # black, black, the picture (white) at both its ends and in between, black, black
    if [ "$(reds_at 50,250 160,250 175,250 500,10 825,490 840,250 990,250)" = \
         "0 0 255 255 255 0 0" ]; then
        letterboxed=1
        break
    fi
    nap 0.1
done
[ -n "$letterboxed" ] || fail "the wide window does not show the game 4:3 between black bars"

send_close_request
wait_for_exit 10 || fail "the probe is still running 10 s after the close request"
expect_clean_end
echo "PASS: ${#KEY_CASES[@]} special keys, typed text, pointer and buttons, letterbox"
