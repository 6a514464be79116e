#!/bin/bash
# The real window game under a private X display: the start-up transcript and the key prompt,
# a visible window titled Hoofstorm showing the text screen as the headless runner draws it
# (apart from the cursor), a key typed into it switching to the graphics screen, and the
# window's close button ending the program with status 0 and nothing left running.
#   smoke_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

# A 1920 x 1080 screen: the window opens at 1280 x 960, the largest multiple of 320 x 240 that
# suits it.
start_display 1920x1080

# The text screen at the key prompt as the headless runner draws it (the same font, 8 x 16
# cells, light grey on black; the runner draws no cursor).
mkdir -p "$SCRATCH/reference"
cp "$IMAGES" "$SCRATCH/reference/images.dat" || fail "no images.dat at $IMAGES"
printf 'wait 3000\nshot prompt.png\n' > "$SCRATCH/reference/script.txt"
timeout 30 "$HEADLESS" --script "$SCRATCH/reference/script.txt" --dir "$SCRATCH/reference" \
    --max-seconds 4 >/dev/null 2>&1
[ -s "$SCRATCH/reference/prompt.png" ] || fail "the headless runner drew no text screen"
start_game "$GAME" "$IMAGES"

wait_for_output "press any key to begin HOOFSTORM!" 30
for line in "Initializing Zobal sound system.." "Initializing memory system.." \
            "      Available conventional RAM: "; do
    grep -qF -- "$line" "$SCRATCH/stdout.txt" || fail "the transcript lacks '$line'"
done

find_window
# On a display without a GPU the frames go straight into the window, never through a software
# OpenGL.
uses_software_gl && fail "the game loaded a software OpenGL on a display without a GPU"
size=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: *//p')
[ "$size" = "1280x960" ] || fail "the window is $size, not 1280x960"

# 640 x 400 text pixels shown 4:3 in the window; scaled back they match the runner's picture
# but for the cursor's underline, 8 x 2 pixels.
text_shown=""
for i in $(seq 50); do
    shot "$SCRATCH/text.png"
    "$IMAGEMAGICK_CONVERT" "$SCRATCH/text.png" -filter point -resize '640x400!' \
        "$SCRATCH/text_scaled.png" || fail "cannot scale the window picture"
    difference=$(differing_pixels "$SCRATCH/text_scaled.png" "$SCRATCH/reference/prompt.png")
    [ "$difference" -le 32 ] && { text_shown=1; break; }
    nap 0.1
done
[ -n "$text_shown" ] ||
    fail "the text screen differs from the headless runner's in $difference pixels"
echo "text screen: $difference pixels differ from the headless runner's (the cursor)"

xdotool type --delay 30 x || fail "cannot type into the window"

# The key starts the graphics phase: the window's picture changes away from the text screen
# (or, should the program have nothing more to show, it ends by itself).
changed=""
for i in $(seq 100); do
    game_running || break
    shot "$SCRATCH/after.png"
    differing=$(compare -metric AE "$SCRATCH/text.png" "$SCRATCH/after.png" null: 2>&1)
    [ "${differing%% *}" != "0" ] && { changed=1; break; }
    nap 0.1
done

if game_running; then
    [ -n "$changed" ] || fail "the screen did not change after the key"
    send_close_request
    wait_for_exit 10 || fail "the program is still running 10 s after the close request"
else
    wait_for_exit 1
fi
expect_clean_end
echo "PASS: key prompt, window, key, close request, exit status 0"
