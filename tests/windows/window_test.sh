#!/bin/bash
# The Windows game in its window under wine, as a Windows player meets it: the zip unpacked
# (a portable copy: its portable.txt beside the programs) and the game started from another
# folder: the start-up text on standard output, the window's icons the icon's own 16 and 32
# pixel drawings, a key, the intro clicked through, the main menu compared with the Windows
# headless runner's frame of the same input (at most 0.5 % of the pixels differ after scaling
# back), F12 writing its PNGs into the screenshots folder beside the programs, the speed
# chosen on the Options screen kept in the ZOVI.DAT beside them and the window's settings too,
# nothing in %APPDATA%, and the game, recorded as a replay on Windows, played back exactly by
# the Linux runner. And every program's --help within 79 columns.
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
ZIP=$(ls "$BUILD"/hoofstorm-*-windows-x64.zip 2>/dev/null | head -n1)
[ -n "$ZIP" ] || fail "no zip in $BUILD (make windows makes it)"
UNPACKED="$SCRATCH/Hoofstorm 鹿"
PROGRAM="$UNPACKED/$(basename "$ZIP" -windows-x64.zip)"
PLAY="$SCRATCH/Игра"
RECORDING="$PLAY/Zoë 鹿.hfr"
mkdir -p "$PLAY"
python3 -m zipfile -e "$ZIP" "$UNPACKED" || fail "cannot unpack the zip"
[ -f "$PROGRAM/portable.txt" ] || fail "the zip has no portable.txt beside the programs"
SAVES="$PROGRAM"
rm -rf "$APPDATA_DIR/Hoofstorm"

# Every program's help fits an 80-column console.
for program in hoofstorm hoofstorm-pics hoofstorm-headless; do
    "$WINE" "$PROGRAM/$program.exe" --help >"$SCRATCH/help.txt" 2>&1 ||
        fail "$program.exe --help failed: $(cat "$SCRATCH/help.txt")"
    wide=$(tr -d '\r' <"$SCRATCH/help.txt" | awk 'length($0) > 79')
    [ -z "$wide" ] || fail "$program.exe --help has lines wider than 79 columns: $wide"
done
echo "--help of the three programs within 79 columns"

start_windows_game "$PLAY" "$PROGRAM/hoofstorm.exe" --record "$RECORDING"
wait_for_output "press any key to begin HOOFSTORM!" 30
for line in "Initializing Zobal sound system.." "      Available conventional RAM: "; do
    grep -qF -- "$line" "$SCRATCH/stdout.txt" || fail "the start-up text lacks '$line'"
done
find_window

# The window's icons are the .ico's own drawings at 16 and 32 pixels, not a larger one shrunk.
build_helper window_icons -lX11
mkdir -p "$SCRATCH/icons"
"$SCRATCH/window_icons" "$WID" "$SCRATCH/icons" >/dev/null || fail "cannot read the window's icons"
for size in 16 32; do
    [ -f "$SCRATCH/icons/${size}x$size.pam" ] || fail "the window offers no ${size}x$size icon"
    drawn=$(compare -metric AE "$SCRATCH/icons/${size}x$size.pam" "$BUILD/play/icons/hoofstorm-$size.png" null: 2>&1)
    [ "$drawn" = 0 ] || fail "the window's ${size}x$size icon differs from the icon's own drawing in $drawn pixels"
done
echo "icons: the window's 16 and 32 pixel icons are the icon's own drawings"

reach_menu "$REF"

expect_menu_as "$REF/menu.png"

# The window moved: it remembers its place in its settings, beside the programs too.
xdotool windowmove "$WID" 40 30 || fail "cannot move the window"
for i in $(seq 100); do
    [ -s "$PROGRAM/hoofstorm.ini" ] && break
    sleep 0.1
done
[ -s "$PROGRAM/hoofstorm.ini" ] || fail "the moved window's settings are not beside the programs"
echo "settings: hoofstorm.ini beside the programs"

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
echo "F12: $shots in the screenshots folder beside the programs"

# Speed 4 on the Options screen, then back to the menu.
advance 478 119 "$REF/menu.png" "$REF/options.png"
click_at 506 96
# The game has taken the click once the speed is in ZOVI.DAT (the screen writes it at once);
# only then may the pointer go on, as the game reads the newest place with each click.
for i in $(seq 100); do
    [ "$(od -An -tu1 -N1 "$SAVES/ZOVI.DAT" 2>/dev/null | tr -d ' ')" = 4 ] && break
    sleep 0.1
done
window_point "$REST_X" "$REST_Y"
xdotool mousemove --window "$WID" "$WX" "$WY"
# (the crosshair stays where the click was: up to 400 pixels away from the frame's)
advance 318 179 "$REF/options.png" "$REF/menu.png" 400
[ -f "$SAVES/ZOVI.DAT" ] || fail "no ZOVI.DAT beside the programs"
[ "$(od -An -tu1 -N1 "$SAVES/ZOVI.DAT" | tr -d ' ')" = 4 ] ||
    fail "the ZOVI.DAT beside the programs does not hold speed 4"
[ ! -e "$PLAY/ZOVI.DAT" ] || fail "a ZOVI.DAT was written in the current folder"
echo "options: speed 4 kept in the ZOVI.DAT beside the programs"

# Quit, the ending clicked through.
quit_through_ending "$REF"
expect_windows_end
[ -s "$RECORDING" ] || fail "the game wrote no recording"
[ ! -e "$APPDATA_DIR/Hoofstorm" ] ||
    fail "the portable copy wrote into %APPDATA%\\Hoofstorm: $(ls -A "$APPDATA_DIR/Hoofstorm" | tr '\n' ' ')"
[ -z "$(ls -A "$PLAY" | grep -v '\.hfr$')" ] || fail "the game wrote into the current folder: $(ls -A "$PLAY")"
echo "portable: everything beside the programs, nothing in %APPDATA% or the current folder"

# The Windows recording in the Linux runner: the same console text, the same end.
AGAIN="$SCRATCH/linux"
expect_headless_playback "$LINUX_HEADLESS" "$RECORDING" "$AGAIN"
# It ends on the ending, at speed 4 as chosen on Windows.
grep -q "state level=0 score=0 .* speed=4 picture=9 " "$AGAIN/stdout.txt" ||
    fail "the Linux playback does not end on the ending at speed 4: $(tail -c 200 "$AGAIN/stdout.txt")"
echo "PASS: the zip's portable copy: its start-up text, icons, menu, F12, saves and settings" \
     "beside it, and its recording played back exactly by the Linux runner"
