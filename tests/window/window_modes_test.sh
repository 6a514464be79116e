#!/bin/bash
# The window's size, fullscreen and scaling modes, with a probe standing in for the game (a
# white screen; it reports every key code and mouse change it reads), on a 1920 x 1080 screen:
# the opening size and place and the minimum size the window manager sees; fullscreen (F11)
# with the picture 4:3 between bars and the pointer mapped and kept on it; whole multiples
# (Alt+I) and square pixels (Alt+A) placed as they should be and mapped right; none of these
# keys reaching the game; and the settings file: the window opening as it was left, a bad line
# reported once and skipped, the command line winning over the file.
#   window_modes_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"
start_display 1920x1080
SETTINGS="$SCRATCH/config/hoofstorm/hoofstorm.ini"

probe() {
    start_game "$PROBE" "$IMAGES" "$@"
    wait_for_output "ready" 20
    find_window
}

# expect_mouse X Y MX MY: the pointer at window point (X, Y) reads as (MX, MY).
expect_mouse() {
    local got
    xdotool mousemove --window "$WID" "$1" "$2" || fail "cannot move the pointer"
    for i in $(seq 40); do
        got=$(grep '^mouse' "$SCRATCH/stdout.txt" | tail -n1)
        [ "$got" = "mouse $3 $4 0" ] && return 0
        nap 0.05
    done
    fail "the pointer at $1,$2 of a $(window_geometry) window reads '$got', not 'mouse $3 $4 0'"
}

# expect_picture X Y W H: the white picture covers exactly that rectangle of the window:
# white just inside each of its edges, black just outside its left and top (where there is
# room for a bar).
expect_picture() {
    local x=$1 y=$2 w=$3 h=$4 i points want="255 255 255 255"
    points=("$((x + 2)),$((y + h / 2))" "$((x + w - 3)),$((y + h / 2))"
            "$((x + w / 2)),$((y + 2))" "$((x + w / 2)),$((y + h - 3))")
    [ "$x" = 0 ] || { points+=("$((x - 2)),$((y + h / 2))"); want+=" 0"; }
    [ "$y" = 0 ] || { points+=("$((x + w / 2)),$((y - 2))"); want+=" 0"; }
    for i in $(seq 40); do
        [ "$(reds_at "${points[@]}")" = "$want" ] && return 0
        nap 0.05
    done
    fail "the picture is not at ${w}x${h}+${x}+${y} of the $(window_geometry) window"
}

# ---- opening size and place, minimum size ----
probe
wait_for_geometry "1280x960+320+60" 5
xprop -id "$WID" WM_NORMAL_HINTS | grep -q "minimum size: 320 by 240" ||
    fail "the window manager is not told the minimum size of 320 x 240"
expect_picture 0 0 1280 960
expect_mouse 0 0 0 0
expect_mouse 1279 959 639 199

# ---- fullscreen: 4:3 between bars, the pointer kept on the picture ----
xdotool key F11 || fail "cannot press F11"
wait_for_geometry "1920x1080+0+0" 5
expect_picture 240 0 1440 1080
expect_mouse 240 0 0 0
expect_mouse 1679 1079 639 199
expect_mouse 960 540 320 100
expect_mouse 100 540 0 100     # in the bar: held at the picture's edge
expect_mouse 1900 540 639 100

# ---- whole multiples: 4 across and 5 down, then square pixels: 5 and 5 ----
xdotool key alt+i || fail "cannot press Alt+I"
expect_picture 320 40 1280 1000
expect_mouse 320 40 0 0
expect_mouse 1599 1039 639 199
xdotool key alt+a || fail "cannot press Alt+A"
expect_picture 160 40 1600 1000
expect_mouse 960 540 320 100
xdotool key alt+i || fail "cannot press Alt+I"
expect_picture 96 0 1728 1080
xdotool key F11 || fail "cannot press F11"
wait_for_geometry "1280x960+320+60" 5
expect_picture 0 80 1280 800
expect_mouse 0 80 0 0
expect_mouse 1279 879 639 199
xdotool key alt+a || fail "cannot press Alt+A"
expect_picture 0 0 1280 960
nap 0.3
grep -q '^key' "$SCRATCH/stdout.txt" && fail "a window key reached the game: $(grep '^key' "$SCRATCH/stdout.txt" | head -n1)"
echo "fullscreen, whole multiples and square pixels placed and mapped; no key reached the game"

# ---- the settings file: the window opens as it was left ----
xdotool windowsize --sync "$WID" 960 720 || fail "cannot resize the window"
xdotool windowmove --sync "$WID" 100 50 || fail "cannot move the window"
xdotool key alt+i || fail "cannot press Alt+I"
nap 0.3
close_probe
[ ! -s "$SCRATCH/stderr.txt" ] || fail "the probe wrote to standard error: $(cat "$SCRATCH/stderr.txt")"
for line in "fullscreen = no" "size = 960x720" "position = 100,50" "integer = yes" "aspect = 4:3"; do
    grep -qxF "$line" "$SETTINGS" || fail "the settings file lacks '$line': $(cat "$SETTINGS")"
done
probe
wait_for_geometry "960x720+100+50" 5
expect_picture 160 160 640 400  # whole multiples: 4 down for 3 across is too tall, so 2 and 2
close_probe

# A bad line is reported once, the rest still counts; the command line wins over the file.
sed -i 's/^integer = yes$/integer = perhaps/' "$SETTINGS"
echo "fullscreen = yes" >> "$SETTINGS"
probe --window
wait_for_geometry "960x720+100+50" 5
expect_picture 0 0 960 720
[ "$(grep -c 'hoofstorm.ini:[0-9]*: integer is yes or no' "$SCRATCH/stderr.txt")" = 1 ] ||
    fail "the bad line was not reported once: $(cat "$SCRATCH/stderr.txt")"
[ "$(wc -l < "$SCRATCH/stderr.txt")" = 1 ] || fail "more than the bad line on standard error"
close_probe
probe
wait_for_geometry "1920x1080+0+0" 5
close_probe
echo "PASS: window size and place, fullscreen, scaling modes, mapping, settings file"
