#!/bin/bash
# The installer and the uninstaller as a Windows player meets them, under wine.
#
# For the player alone, through the wizard: its pages clicked through with the desktop's
# shortcut ticked, the game started by the last page's "Play Hoofstorm now" keeping its ZOVI.DAT
# in %APPDATA%\Hoofstorm and nothing in the install folder; the Start menu's entry (which starts
# the game in the install folder) doing the same, with the table an earlier installer's copy
# left in the install folder merged into the one in %APPDATA% with no name lost; then the
# uninstaller, started while the game runs, changing nothing when run silently and asking to
# close the game when run by hand, and once it is closed removing the game, its shortcuts and
# its entry and leaving the saves. For every user, silently: the game in Program Files, the
# Start menu's entries and Apps & features, the game started from its entry keeping its saves
# in %APPDATA%, and a silent uninstall.
#   installer_test.sh WINDOWS_BUILD
set -u
source "$(dirname "$0")/wine_lib.sh"
[ $# -eq 1 ] || { echo "usage: $0 WINDOWS_BUILD" >&2; exit 2; }
BUILD=$(realpath "$1")
SETUP=$(ls "$BUILD"/hoofstorm-*-setup-x64.exe 2>/dev/null | head -n1)
[ -n "$SETUP" ] || fail "no installer in $BUILD (make windows makes it)"
VERSION=$(basename "$SETUP" -setup-x64.exe)
VERSION=${VERSION#hoofstorm-}

start_display
start_wine
build_helper send_close_request -lX11

ROAMING="$APPDATA_DIR"
LOCAL="$(dirname "$APPDATA_DIR")/Local"
PROFILE_DIR=$(dirname "$(dirname "$APPDATA_DIR")")
SAVES="$ROAMING/Hoofstorm"
FILES="hoofstorm.exe hoofstorm-pics.exe hoofstorm-headless.exe images.dat hoofstorm.ico README.txt
       LICENSE.txt THIRD-PARTY.txt installed.txt uninstall.exe"
SHORTCUTS="Hoofstorm.lnk|Watch the best run.lnk|Watch the last run.lnk"

# expect_installed FOLDER MENU: every file in FOLDER, the three Start menu entries in MENU.
expect_installed() {
    local file
    for file in $FILES; do
        [ -s "$1/$file" ] || fail "the installer put no $file in $1"
    done
    cmp -s "$1/images.dat" "$BUILD/play/images.dat" || fail "the installed images.dat differs"
    [ ! -e "$1/portable.txt" ] || fail "the installed copy says it is portable"
    for file in "$1"/*.txt; do
        crlf_only "$file" || fail "the installed $(basename "$file") does not end every line with CR LF"
    done
    [ "$(ls "$2" 2>/dev/null | paste -sd '|')" = "$SHORTCUTS" ] ||
        fail "the Start menu's Hoofstorm folder holds '$(ls "$2" 2>/dev/null | paste -sd '|')'"
}

# expect_shortcuts FOLDER MENU: the Start menu's three entries start the game in its folder,
# to play, and to watch the last and the best kept run.
expect_shortcuts() {
    expect_shortcut "$2/Hoofstorm.lnk" "$1/hoofstorm.exe" "$1" ""
    expect_shortcut "$2/Watch the last run.lnk" "$1/hoofstorm.exe" "$1" "--replay last"
    expect_shortcut "$2/Watch the best run.lnk" "$1/hoofstorm.exe" "$1" "--replay best"
}

# game_started_by_windows: the game that a shortcut or the installer started, its window
# (WID) and its process (GAME_PID, no child of the test's).
game_started_by_windows() {
    wait_for_wine_program '\hoofstorm.exe' 30
    GAME_PID=$PROGRAM_PID
    WID=$(named_window Hoofstorm 30) || exit 1
}

# windows_path PATH: a path on the prefix's drive C: as Windows spells it; unix_path the other
# way round.
windows_path() {
    local inside=${1#"$WINEPREFIX/drive_c/"}
    echo "C:\\${inside//\//\\}"
}
unix_path() {
    local inside=${1#C:\\}
    echo "$WINEPREFIX/drive_c/${inside//\\//}"
}

# expect_shortcut FILE.lnk PROGRAM FOLDER ARGUMENTS: the shortcut starts PROGRAM in FOLDER (Unix
# paths) with ARGUMENTS, with the game's icon.
expect_shortcut() {
    local fields program folder
    [ -s "$1" ] || fail "no shortcut $(basename "$1")"
    program=$(windows_path "$2")
    folder=$(windows_path "$3")
    mapfile -t fields < <(shortcut_fields "$1")
    # (the target as wine writes it: in the ANSI code page, so the player's name in it is lost)
    [ "${fields[0]}" = "$(python3 -c 'import sys; print(sys.argv[1].encode("cp1252", "replace").decode("cp1252"))' "$program")" ] ||
        fail "$(basename "$1") starts '${fields[0]}', not $program"
    [ "${fields[1]}" = "$folder" ] || fail "$(basename "$1") starts in '${fields[1]}', not $folder"
    [ "${fields[2]}" = "$4" ] || fail "$(basename "$1") passes '${fields[2]}', not '$4'"
    [ "${fields[3]}" = "$program" ] || fail "$(basename "$1") shows the icon of '${fields[3]}'"
}

# start_shortcut FILE.lnk: what the shortcut starts, in its folder with its arguments, as
# Windows starts it on a click. (Wine cannot start this player's shortcuts itself: it writes
# their target in the ANSI code page only, which has no letters for the player's name, and
# then finds no such file; Windows writes the target in full. So the test reads the working
# folder, the arguments and the program from the shortcut and starts that.)
start_shortcut() {
    local fields folder
    mapfile -t fields < <(shortcut_fields "$1")
    folder=$(unix_path "${fields[1]}")
    [ -d "$folder" ] || fail "$(basename "$1")'s folder '${fields[1]}' is not there"
    # shellcheck disable=SC2086  # the arguments as the shortcut has them, split as Windows does
    (cd "$folder" && exec timeout 120 "$WINE" "${fields[3]}" ${fields[2]}) >/dev/null 2>&1 &
}

# close_game: the window's close button; the game ends.
close_game() {
    send_close_request
    wait_until_ended "$GAME_PID" 20
    GAME_PID=""
}

# ---- for the player alone, through the wizard ----
INSTALLED="$LOCAL/Programs/Hoofstorm"
MENU="$ROAMING/Microsoft/Windows/Start Menu/Programs/Hoofstorm"
DESKTOP="$PROFILE_DIR/Desktop/Hoofstorm.lnk"
rm -rf "$SAVES"
(cd "$PROFILE_DIR" && exec timeout 120 "$WINE" "$SETUP" /CurrentUser) >"$SCRATCH/setup.txt" 2>&1 &
SETUP_PID=$!
WIZARD=$(named_window "Hoofstorm $VERSION Setup" 30) || exit 1
wizard_side "$WIZARD" "$SCRATCH/side.png" || fail "cannot capture the wizard"
press_keys "$WIZARD" Return  # welcome: Next
press_keys "$WIZARD" Return  # the licence, to read: Next
press_keys "$WIZARD" Return  # just for me: Next
press_keys "$WIZARD" Down space  # tick "A shortcut on the desktop"
press_keys "$WIZARD" Return  # Next
press_keys "$WIZARD" Return  # the folder: Install
wait_for_wizard_picture "$WIZARD" "$SCRATCH/side.png" 60
expect_installed "$INSTALLED" "$MENU"
expect_shortcuts "$INSTALLED" "$MENU"
[ -s "$DESKTOP" ] || fail "no desktop shortcut, though it was ticked"
expect_shortcut "$DESKTOP" "$INSTALLED/hoofstorm.exe" "$INSTALLED" ""
xdotool windowfocus --sync "$WIZARD" key Return || fail "cannot press Finish"  # "Play Hoofstorm now" is ticked
wait_until_ended "$SETUP_PID" 30
wait "$SETUP_PID" || fail "the installer ended with status $?: $(cat "$SCRATCH/setup.txt")"
echo "wizard: licence to read, desktop shortcut chosen, the game and its three Start menu entries in %LOCALAPPDATA%\\Programs"

game_started_by_windows
wait_for_file "$SAVES/ZOVI.DAT" 30
close_game
leftover=$(cd "$INSTALLED" && ls -A | grep -vxF -f <(tr -s ' \n' '\n' <<<"$FILES"))
[ -z "$leftover" ] || fail "the game the last page started wrote into the install folder: $leftover"
echo "last page's Play: ZOVI.DAT in %APPDATA%\\Hoofstorm, nothing in the install folder"

# The table the earlier rule kept in the install folder when the game started there, beside
# the one it kept in %APPDATA%: the Start menu's entry starts the game in the install folder.
put_table "$INSTALLED/ZOVI.DAT" 3 "Ilya=1200" "Bo=300" "Cy=50"
put_table "$SAVES/ZOVI.DAT" 2 "Mira=900" "Bo=300" "Dan=20"
cp "$INSTALLED/ZOVI.DAT" "$SCRATCH/former.dat"
start_shortcut "$MENU/Hoofstorm.lnk"
game_started_by_windows
[ "$(readlink "/proc/$GAME_PID/cwd")" -ef "$INSTALLED" ] || fail "the Start menu's entry did not start the game in its folder"
rows=$(table_rows "$SAVES/ZOVI.DAT" | paste -sd ' ')
[ "$rows" = "Ilya=1200 Mira=900 Bo=300 Bo=300 Cy=50 Dan=20" ] ||
    fail "the two tables became '$rows' in %APPDATA%\\Hoofstorm\\ZOVI.DAT"
[ "$(od -An -tu1 -N1 "$SAVES/ZOVI.DAT" | tr -d ' ')" = 2 ] || fail "the merge took the old table's speed"
[ ! -e "$INSTALLED/ZOVI.DAT" ] || fail "the old table is still in the install folder as ZOVI.DAT"
cmp -s "$INSTALLED/ZOVI-merged.DAT" "$SCRATCH/former.dat" || fail "the old table is not kept as ZOVI-merged.DAT"
echo "Start menu: the old split table merged into %APPDATA%\\Hoofstorm with no name lost, the old file kept as ZOVI-merged.DAT"

# The uninstaller while the game runs. Silently it cannot ask: it changes nothing and says so
# in its status (run in its own folder, so that the status is its own).
"$WINE" "$INSTALLED/uninstall.exe" /CurrentUser /S "_?=C:\\users\\$WINDOWS_PLAYER\\AppData\\Local\\Programs\\Hoofstorm" \
    >"$SCRATCH/uninstall.txt" 2>&1
status=$?
[ "$status" = 2 ] || fail "a silent uninstall while the game runs ended with status $status, not 2"
expect_installed "$INSTALLED" "$MENU"
# By hand it asks to close the game first, and takes nothing away before it is closed.
(exec timeout 120 "$WINE" "$INSTALLED/uninstall.exe" /CurrentUser) >"$SCRATCH/uninstall.txt" 2>&1 &
QUESTION=$(named_window "Hoofstorm $VERSION Uninstall" 30) || exit 1
expect_installed "$INSTALLED" "$MENU"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while the uninstaller asked"
close_game
press_keys "$QUESTION" Return  # Retry
wait_until_unmapped "$QUESTION" 10
WIZARD=$(named_window "Hoofstorm $VERSION Uninstall" 30) || exit 1
press_keys "$WIZARD" Return  # Uninstall
wait_for_wizard_picture "$WIZARD" "$SCRATCH/side.png" 60
xdotool windowfocus --sync "$WIZARD" key Return || fail "cannot press Finish"
wait_until_unmapped "$WIZARD" 30
left=$(ls -A "$INSTALLED" 2>/dev/null | paste -sd ' ')
[ "$left" = "ZOVI-merged.DAT" ] || fail "the uninstaller left '$left' in the install folder, not the old table alone"
[ ! -e "$MENU" ] || fail "the uninstaller left the Start menu's entries"
[ ! -e "$DESKTOP" ] || fail "the uninstaller left the desktop shortcut"
"$WINE" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hoofstorm' >/dev/null 2>&1 &&
    fail "the uninstaller left the Apps & features entry"
[ "$(table_rows "$SAVES/ZOVI.DAT" | wc -l)" = 6 ] || fail "the uninstaller touched the saves"
echo "uninstall while the game runs: silently nothing changed (status 2); by hand it asked, then removed the game and kept the saves"

# ---- for every user, silently ----
INSTALLED="$WINEPREFIX/drive_c/Program Files/Hoofstorm"
MENU="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Hoofstorm"
KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hoofstorm'
rm -rf "$SAVES"
# A silent install exits 0 even where it could not run (a 32-bit stub without wine32): the
# files are what count.
timeout 60 "$WINE" "$SETUP" /AllUsers /S >"$SCRATCH/setup.txt" 2>&1 || fail "the installer failed: $(cat "$SCRATCH/setup.txt")"
expect_installed "$INSTALLED" "$MENU"
expect_shortcuts "$INSTALLED" "$MENU"
[ ! -e "$WINEPREFIX/drive_c/users/Public/Desktop/Hoofstorm.lnk" ] || fail "a silent install made a desktop shortcut unasked"
"$WINE" reg query "$KEY" /v DisplayName 2>/dev/null | grep -q "Hoofstorm" || fail "no Hoofstorm in Apps & features"
uninstall=$("$WINE" reg query "$KEY" /v QuietUninstallString 2>/dev/null | tr -d '\r')
grep -qF 'Hoofstorm\uninstall.exe" /AllUsers /S' <<<"$uninstall" ||
    fail "Apps & features has no quiet uninstall for all users: $uninstall"
start_shortcut "$MENU/Hoofstorm.lnk"
game_started_by_windows
wait_for_file "$SAVES/ZOVI.DAT" 30
close_game
[ ! -e "$INSTALLED/ZOVI.DAT" ] || fail "the installed game wrote its ZOVI.DAT in Program Files"
cp "$SAVES/ZOVI.DAT" "$SCRATCH/saved.dat"
# The uninstaller starts a copy of itself and ends at once: wait for the copy's work.
timeout 60 "$WINE" "$INSTALLED/uninstall.exe" /AllUsers /S >"$SCRATCH/uninstall.txt" 2>&1 ||
    fail "the uninstaller failed: $(cat "$SCRATCH/uninstall.txt")"
for i in $(seq 100); do
    [ ! -e "$INSTALLED" ] && break
    nap 0.1
done
[ ! -e "$INSTALLED" ] || fail "the uninstaller left $(ls "$INSTALLED" | tr '\n' ' ')in Program Files"
[ ! -e "$MENU" ] || fail "the uninstaller left the Start menu's entries"
"$WINE" reg query "$KEY" >/dev/null 2>&1 && fail "the uninstaller left the Apps & features entry"
cmp -s "$SAVES/ZOVI.DAT" "$SCRATCH/saved.dat" || fail "the uninstaller touched the saves"
echo "PASS: for the player through the wizard and for every user silently: installed, started" \
     "from the last page and the Start menu with the saves in %APPDATA%, the old table merged," \
     "uninstalled only once the game was closed, the saves kept"
