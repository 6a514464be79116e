#!/bin/bash
# The window shows the game's icon: the window manager reads it from _NET_WM_ICON, which holds
# exactly the 64 x 64 icon the picture builder drew into the play folder.
#   icon_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"
ICON="$(dirname "$IMAGES")/icons/hoofstorm-64.png"

command -v xprop >/dev/null 2>&1 || fail "xprop is missing (make deps installs it)"
[ -s "$ICON" ] || fail "no icon at $ICON"
start_display
start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window

# xprop gives width, height, then one ARGB number a pixel.
xprop -id "$WID" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//; s/, /\n/g' > "$SCRATCH/shown.txt"
[ "$(sed -n 1p "$SCRATCH/shown.txt")x$(sed -n 2p "$SCRATCH/shown.txt")" = "64x64" ] ||
    fail "the window's icon is not 64 x 64: $(head -c 200 "$SCRATCH/shown.txt")"
"$IMAGEMAGICK_CONVERT" "$ICON" -depth 8 rgba:- | od -An -tu1 -v |
    awk '{ for (i = 1; i <= NF; ++i) b[n++] = $i }
         END { for (p = 0; p < n; p += 4)
                   printf "%.0f\n", b[p + 3] * 16777216 + b[p] * 65536 + b[p + 1] * 256 + b[p + 2] }' \
    > "$SCRATCH/drawn.txt"
[ "$(wc -l < "$SCRATCH/drawn.txt")" = 4096 ] || fail "cannot read the icon's pixels from $ICON"
tail -n +3 "$SCRATCH/shown.txt" | cmp -s - "$SCRATCH/drawn.txt" ||
    fail "the window's icon differs from $ICON"
echo "the window shows the 64 x 64 icon of the play folder"

send_close_request
wait_for_exit 20 || fail "the game did not end on the close request"
expect_clean_end
