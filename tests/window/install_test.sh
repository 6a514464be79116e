#!/bin/bash
# The installed game, as a player meets it after an install: the build installed into a
# scratch prefix, stripped, as make install does it (or, with HOOFSTORM_INSTALLED_GAME, a game already installed, such as the
# package's), every file where it belongs and valid (the desktop entry, the AppStream metainfo,
# the manual pages, the icon at every size), then the installed game started from
# an empty folder of its own with the player's data folder in scratch: it finds its pictures,
# reaches the main menu, and keeps ZOVI.DAT in the data folder, not where it was started. Last,
# make uninstall's removal takes away every installed file and leaves the save.
#   install_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
#   environment: HOOFSTORM_BUILD_DIR (the build to install), HOOFSTORM_CMAKE (cmake),
#                or HOOFSTORM_INSTALLED_GAME (the installed program to check as it is)
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

start_display
for tool in desktop-file-validate appstreamcli man identify cmp; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (make deps installs it)"
done

if [ -n "${HOOFSTORM_INSTALLED_GAME:-}" ]; then
    INSTALLED=$HOOFSTORM_INSTALLED_GAME
else
    # The install writes its manifest into the build folder; a copy of this install's is taken
    # under a lock, as another run of this test may install from the same build at once.
    ( flock 9 &&
        "${HOOFSTORM_CMAKE:-cmake}" --install "${HOOFSTORM_BUILD_DIR:?the build folder}" \
            --prefix "$SCRATCH/prefix" --strip &&
        cp "$HOOFSTORM_BUILD_DIR/install_manifest.txt" "$SCRATCH/install_manifest.txt"
    ) 9>"$HOOFSTORM_BUILD_DIR/install-test.lock" >"$SCRATCH/install.log" 2>&1 ||
        fail "the install failed: $(cat "$SCRATCH/install.log")"
    INSTALLED="$SCRATCH/prefix/bin/hoofstorm"
fi
[ -x "$INSTALLED" ] || fail "no installed program at $INSTALLED"
PREFIX=$(dirname "$(dirname "$INSTALLED")")
SHARE="$PREFIX/share"

# ---- the files ----
for program in hoofstorm-pics hoofstorm-headless; do
    [ -x "$(dirname "$INSTALLED")/$program" ] || fail "$program is not installed beside the game"
done
for program in hoofstorm hoofstorm-pics hoofstorm-headless; do
    readelf -S --wide "$(dirname "$INSTALLED")/$program" | grep -qE '\.(symtab|debug_info) ' &&
        fail "the installed $program is not stripped"
done
"$(dirname "$INSTALLED")/hoofstorm-headless" --version | grep -qxE "hoofstorm-headless [0-9.]+" ||
    fail "the installed hoofstorm-headless does not answer --version"
cmp -s "$SHARE/hoofstorm/images.dat" "$IMAGES" || fail "the installed images.dat is not the built one"
desktop-file-validate "$SHARE/applications/hoofstorm.desktop" >"$SCRATCH/check.txt" 2>&1 ||
    fail "the desktop entry is not valid: $(cat "$SCRATCH/check.txt")"
grep -qx "Icon=hoofstorm" "$SHARE/applications/hoofstorm.desktop" || fail "the desktop entry names no icon"
appstreamcli validate --no-net "$SHARE/metainfo/hoofstorm.metainfo.xml" >"$SCRATCH/check.txt" 2>&1 ||
    fail "the metainfo is not valid: $(cat "$SCRATCH/check.txt")"
for page in hoofstorm hoofstorm-pics hoofstorm-headless; do
    manual=$(ls "$SHARE/man/man6/$page.6" "$SHARE/man/man6/$page.6.gz" 2>/dev/null | head -n1)
    [ -n "$manual" ] || fail "no manual page $page.6"
    LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>"$SCRATCH/check.txt" >/dev/null &&
        [ ! -s "$SCRATCH/check.txt" ] || fail "the manual page $page.6 has faults: $(cat "$SCRATCH/check.txt")"
done
LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$(ls "$SHARE"/man/man6/hoofstorm.6*)" 2>/dev/null |
    tr -s ' ' > "$SCRATCH/manual.txt"
for option in --help --version --data --save-dir images.dat ZOVI.DAT XDG_DATA_HOME; do
    grep -qF -- "$option" "$SCRATCH/manual.txt" || fail "the manual page does not mention $option"
done
# The icon at every size, as the build drew it.
for size in 16 32 48 64 128 256; do
    icon="$SHARE/icons/hicolor/${size}x${size}/apps/hoofstorm.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
        fail "no ${size}x${size} icon at $icon"
    cmp -s "$icon" "$(dirname "$IMAGES")/icons/hoofstorm-$size.png" ||
        fail "the ${size}x${size} icon is not the one the build drew"
done
echo "files in place and valid"

# ---- the installed game, started from somewhere else ----
menu_references "$HEADLESS" "$IMAGES"
start_game "$INSTALLED" ""
wait_for_output "press any key to begin HOOFSTORM!" 30
find_window
reach_menu
[ -s "$SCRATCH/data-home/hoofstorm/ZOVI.DAT" ] || fail "no ZOVI.DAT in the player's data folder"
[ "$(stat -c %s "$SCRATCH/data-home/hoofstorm/ZOVI.DAT")" = 266 ] || fail "ZOVI.DAT is not 266 bytes"
[ ! -e "$SCRATCH/play/ZOVI.DAT" ] || fail "a ZOVI.DAT was left where the game was started"
send_close_request
wait_for_exit 10 || fail "the program is still running 10 s after the close request"
expect_clean_end

# ---- make uninstall's removal, of what the manifest lists ----
if [ -z "${HOOFSTORM_INSTALLED_GAME:-}" ]; then
    bash "$WINDOW_TESTS_DIR/../../dist/uninstall.sh" "$SCRATCH/install_manifest.txt" \
        >"$SCRATCH/uninstall.log" 2>&1 || fail "the uninstall failed: $(cat "$SCRATCH/uninstall.log")"
    left=$(find "$SCRATCH/prefix" -type f)
    [ -z "$left" ] || fail "the uninstall left files behind: $left"
    [ ! -e "$SCRATCH/prefix/share/hoofstorm" ] || fail "the uninstall left share/hoofstorm"
    [ -s "$SCRATCH/data-home/hoofstorm/ZOVI.DAT" ] || fail "the uninstall took the save away"
fi
echo "PASS: installed, valid, started from elsewhere to the menu, ZOVI.DAT in the data folder, uninstalled"
