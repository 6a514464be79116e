#!/bin/bash
# The Windows game in its window under wine, as a Windows player meets it, unpacked as the zip
# unpacks it (the programs and images.dat in one folder) and started from another folder:
# the start-up text on standard output, a key, the intro clicked through, the main menu
# compared with the Windows headless runner's frame of the same input (at most 0.5 % of the
# pixels differ after scaling back), F12 writing its PNGs under %APPDATA%\Hoofstorm\screenshots,
# the speed chosen on the Options screen kept in ZOVI.DAT under %APPDATA%\Hoofstorm, and the
# game, recorded as a replay on Windows, played back exactly by the Linux runner.
#   window_test.sh WINDOWS_BUILD LINUX_HEADLESS
set -u
source "$(dirname "$0")/wine_lib.sh"
[ $# -eq 2 ] || { echo "usage: $0 WINDOWS_BUILD LINUX_HEADLESS" >&2; exit 2; }
BUILD=$(realpath "$1")
LINUX_HEADLESS=$(realpath "$2")
IMAGES="$BUILD/play/images.dat"

start_display
start_wine

# The game is a GUI program: Windows opens no console window for it.
x86_64-w64-mingw32-objdump -p "$BUILD/hoofstorm.exe" | grep -q "^Subsystem.*(Windows GUI)" ||
    fail "hoofstorm.exe is not built for the GUI subsystem"

REF="$SCRATCH/reference"
windows_references "$BUILD/hoofstorm-headless.exe" "$IMAGES" "$REF"

# As unpacked from the zip, started from another folder; the folders' names, the player's and
# the recording's too, are spelt in letters that need the wide calls.
PROGRAM="$SCRATCH/Hoofstorm 鹿"
PLAY="$SCRATCH/Игра"
RECORDING="$PLAY/Zoë 鹿.hfr"
mkdir -p "$PROGRAM" "$PLAY"
cp "$BUILD/hoofstorm.exe" "$IMAGES" "$PROGRAM/" || fail "cannot lay out the program folder"
SAVES="$APPDATA_DIR/Hoofstorm"
rm -rf "$SAVES"

start_windows_game "$PLAY" "$PROGRAM/hoofstorm.exe" --record "$RECORDING"
wait_for_output "press any key to begin HOOFSTORM!" 30
for line in "Initializing Zobal sound system.." "      Available conventional RAM: "; do
    grep -qF -- "$line" "$SCRATCH/stdout.txt" || fail "the start-up text lacks '$line'"
done
find_window
reach_menu "$REF"

expect_menu_as "$REF/menu.png"

# F12: two PNGs in the screenshots folder beside the saves.
xdotool key F12 || fail "cannot press F12"
for i in $(seq 50); do
    [ "$(ls "$SAVES/screenshots" 2>/dev/null | grep -c '\.png$')" -ge 2 ] && break
    sleep 0.1
done
shots=$(ls "$SAVES/screenshots" 2>/dev/null | grep '\.png$' | tr '\n' ' ')
[ "$(wc -w <<<"$shots")" = 2 ] || fail "F12 wrote '$shots' in $SAVES/screenshots, not two PNGs"
for picture in "$SAVES"/screenshots/*.png; do
    identify "$picture" >/dev/null 2>&1 || fail "$picture is not a picture"
done
echo "F12: $shots in %APPDATA%\\Hoofstorm\\screenshots"

# Speed 4 on the Options screen, then back to the menu.
advance 478 119 "$REF/menu.png" "$REF/options.png"
click_at 506 96
sleep 0.3
window_point "$REST_X" "$REST_Y"
xdotool mousemove --window "$WID" "$WX" "$WY"
sleep 0.3
# (the crosshair stays where the click was: up to 400 pixels away from the frame's)
advance 318 179 "$REF/options.png" "$REF/menu.png" 400
[ -f "$SAVES/ZOVI.DAT" ] || fail "no ZOVI.DAT in %APPDATA%\\Hoofstorm"
[ "$(od -An -tu1 -N1 "$SAVES/ZOVI.DAT" | tr -d ' ')" = 4 ] ||
    fail "ZOVI.DAT under %APPDATA% does not hold speed 4"
for folder in "$PROGRAM" "$PLAY"; do
    [ ! -e "$folder/ZOVI.DAT" ] || fail "a ZOVI.DAT was written in $folder"
done
echo "options: speed 4 kept in %APPDATA%\\Hoofstorm\\ZOVI.DAT"

# Quit, the ending clicked through.
quit_through_ending "$REF"
expect_windows_end
[ -s "$RECORDING" ] || fail "the game wrote no recording"

# The Windows recording in the Linux runner: the same console text, the same end.
AGAIN="$SCRATCH/linux"
expect_headless_playback "$LINUX_HEADLESS" "$RECORDING" "$AGAIN"
# It ends on the ending, at speed 4 as chosen on Windows.
grep -q "state level=0 score=0 .* speed=4 picture=9 " "$AGAIN/stdout.txt" ||
    fail "the Linux playback does not end on the ending at speed 4: $(tail -c 200 "$AGAIN/stdout.txt")"
echo "PASS: the Windows window's start-up text, menu, F12, saves under %APPDATA%, and its" \
     "recording played back exactly by the Linux runner"
