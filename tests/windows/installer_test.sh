#!/bin/bash
# The installer as a Windows player runs it, silently under wine: the game in Program Files
# with everything it needs, a Start-menu shortcut, an entry in Apps & features; the installed
# game started from the player's own folder finding its pictures beside itself, reaching the
# menu and keeping its saves in %APPDATA%\Hoofstorm; then the uninstaller removing every file,
# the shortcut and the entry, and leaving the saves.
#   installer_test.sh WINDOWS_BUILD
set -u
source "$(dirname "$0")/wine_lib.sh"
[ $# -eq 1 ] || { echo "usage: $0 WINDOWS_BUILD" >&2; exit 2; }
BUILD=$(realpath "$1")
SETUP=$(ls "$BUILD"/hoofstorm-*-setup-x64.exe 2>/dev/null | head -n1)
[ -n "$SETUP" ] || { echo "FAIL: no installer in $BUILD (make windows makes it)" >&2; exit 1; }

start_display
start_wine
REF="$SCRATCH/reference"
windows_references "$BUILD/hoofstorm-headless.exe" "$BUILD/play/images.dat" "$REF"

INSTALLED="$WINEPREFIX/drive_c/Program Files/Hoofstorm"
SHORTCUT="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Hoofstorm.lnk"
KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hoofstorm'
SAVES="$APPDATA_DIR/Hoofstorm"
rm -rf "$SAVES"
FILES="hoofstorm.exe hoofstorm-pics.exe hoofstorm-headless.exe images.dat hoofstorm.ico README.txt
       LICENSE.txt THIRD-PARTY.txt uninstall.exe"

# A silent install exits 0 even where it could not run (a 32-bit stub without wine32): the
# files are what count.
timeout 60 "$WINE" "$SETUP" /S >"$SCRATCH/setup.txt" 2>&1 || fail "the installer failed: $(cat "$SCRATCH/setup.txt")"
for file in $FILES; do
    [ -s "$INSTALLED/$file" ] || fail "the installer put no $file in Program Files\\Hoofstorm"
done
cmp -s "$INSTALLED/images.dat" "$BUILD/play/images.dat" || fail "the installed images.dat differs"
[ -s "$SHORTCUT" ] || fail "no Start-menu shortcut"
"$WINE" reg query "$KEY" /v DisplayName 2>/dev/null | grep -q "Hoofstorm" ||
    fail "no Hoofstorm in Apps & features"
uninstall=$("$WINE" reg query "$KEY" /v QuietUninstallString 2>/dev/null | tr -d '\r')
grep -qF 'Hoofstorm\uninstall.exe" /AllUsers /S' <<<"$uninstall" ||
    fail "Apps & features has no quiet uninstall for all users: $uninstall"
echo "installed: $(wc -w <<<"$FILES") files in Program Files\\Hoofstorm, the shortcut, Apps & features"

# The installed game, started from the player's own folder.
PROFILE_DIR=$(dirname "$APPDATA_DIR")
PROFILE_DIR=$(dirname "$PROFILE_DIR")
start_windows_game "$PROFILE_DIR" "C:\\Program Files\\Hoofstorm\\hoofstorm.exe"
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
reach_menu "$REF"
send_close_request
wait_for_exit 10 || fail "the installed game did not close"
expect_windows_end
[ -s "$SAVES/ZOVI.DAT" ] || fail "the installed game kept no ZOVI.DAT in %APPDATA%\\Hoofstorm"
[ ! -e "$INSTALLED/ZOVI.DAT" ] || fail "the installed game wrote its ZOVI.DAT in Program Files"
cp "$SAVES/ZOVI.DAT" "$SCRATCH/saved.dat"
echo "the installed game reaches the menu, its ZOVI.DAT in %APPDATA%\\Hoofstorm"

# The uninstaller starts a copy of itself and ends at once: wait for the copy's work.
timeout 60 "$WINE" "$INSTALLED/uninstall.exe" /AllUsers /S >"$SCRATCH/uninstall.txt" 2>&1 ||
    fail "the uninstaller failed: $(cat "$SCRATCH/uninstall.txt")"
for i in $(seq 100); do
    [ ! -e "$INSTALLED" ] && break
    sleep 0.1
done
[ ! -e "$INSTALLED" ] || fail "the uninstaller left $(ls "$INSTALLED" | tr '\n' ' ')in Program Files"
[ ! -e "$SHORTCUT" ] || fail "the uninstaller left the Start-menu shortcut"
"$WINE" reg query "$KEY" >/dev/null 2>&1 && fail "the uninstaller left the Apps & features entry"
cmp -s "$SAVES/ZOVI.DAT" "$SCRATCH/saved.dat" || fail "the uninstaller touched the saves"
echo "PASS: installed silently, started from Program Files, uninstalled with the saves kept"
