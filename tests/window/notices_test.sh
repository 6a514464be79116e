#!/bin/bash
# What the player must know of is shown in the window, not only on standard error: settings
# that cannot be read or written, a run that cannot be kept, a ZOVI.DAT that is a folder, a
# screenshot that cannot be written. Each is read off the window letter by letter where F12's
# "Saved" shows, one after another, for a few seconds; in a level, over the status line, never
# over the field where the deer run. The game's own screens stay as they are: the fatal
# message for the table that cannot be read comes as ever, with the notice over it.
#   notices_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

NEW_X=158  # inside "New Game": the click point is (mouseX / 2 + 1, mouseY + 1)
NEW_Y=69

start_display
REF="$SCRATCH/reference"
game_references "$HEADLESS" "$IMAGES" "$REF" "$NEW_X" "$NEW_Y"

# Where each thing the game keeps would go, something that will not serve: ZOVI.DAT a folder,
# the replays folder a FIFO, the screenshots folder a file, the settings' folder a file.
mkdir -p "$SCRATCH/play/ZOVI.DAT" "$SCRATCH/config"
mkfifo "$SCRATCH/play/replays"
: >"$SCRATCH/play/screenshots"
: >"$SCRATCH/config/hoofstorm"

start_game "$GAME" "$IMAGES"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
# In the order they came: the settings as the window opened, the run as it began, ZOVI.DAT as
# the game read it.
wait_for_notice_words "Window settings not read"
wait_for_notice_words "This run is not kept"
wait_for_notice_words "ZOVI.DAT is a folder, not a file"
for said in "hoofstorm.ini: Not a directory; the window's settings were not read" \
            "'replays' is a FIFO, not a folder; this run is not kept" \
            "hoofstorm: ZOVI.DAT is a folder, not a file"; do
    grep -qF "$said" "$SCRATCH/stderr.txt" || fail "standard error does not say '$said'"
done
echo "at the key prompt: the settings, the run and ZOVI.DAT, each in the window in turn"

reach_menu "$REF"
xdotool key F12 || fail "cannot press F12"
wait_for_notice_words "Screenshot not saved"
grep -qF "hoofstorm: cannot save a screenshot in screenshots: 'screenshots' is a file, not a folder" \
    "$SCRATCH/stderr.txt" || fail "standard error does not say why the screenshot was not saved"
# A window key changes what the settings remember; writing them fails half a second later.
xdotool key alt+i || fail "cannot press Alt+I"
wait_for_notice_words "Window settings not saved"
xdotool key alt+i || fail "cannot press Alt+I"
wait_for_screen "$REF/menu.png" 10
echo "at the menu: the screenshot and the settings that could not be written"

# In a level the notice goes over the status line, where no deer is ever drawn.
advance "$NEW_X" "$NEW_Y" "$REF/menu.png" "$REF/card.png"
advance "$REST_X" "$REST_Y" "$REF/card.png" "$REF/field.png" 4000
xdotool key F12 || fail "cannot press F12"
wait_for_notice_words "Screenshot not saved" statusLine
notice_absent "Screenshot not saved" middle 0.3
echo "in the level: over the status line, not over the field"

# The game over reads the table, which a folder cannot give: the game's own fatal message, held
# by the window, with the notice over it.
xdotool key Escape || fail "cannot press Escape"
wait_for_screen "$REF/gameover.png" 20
click_at "$REST_X" "$REST_Y"
wait_for_output "Error Loading ZOVI.DAT!" 20
wait_for_notice_words "ZOVI.DAT is a folder, not a file"
xdotool key space || fail "cannot press Space"
wait_for_exit 10 || fail "the held last words did not end at a key"
[ "$GAME_STATUS" = 1 ] || fail "exit status $GAME_STATUS, not 1"
[ -p "$SCRATCH/play/replays" ] && [ -d "$SCRATCH/play/ZOVI.DAT" ] &&
    [ -f "$SCRATCH/play/screenshots" ] || fail "the game did not leave them as they were"
echo "PASS: each failure shown in the window where the player looks, as well as said"
