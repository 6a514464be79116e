# Shared by the Windows tests (sourced, not run): the window tests' library (a private Xvfb,
# the window's pictures, clicks and keys, cleanup on every way out) with the game run under
# wine64 in a wine prefix of the test's own, inside its scratch folder, with its own home.
source "$(dirname "${BASH_SOURCE[0]}")/../window/window_lib.sh"

WINE=/usr/lib/wine/wine64

# The Windows player's name, with letters no ANSI code page has all of, so that every path
# into the profile needs the wide calls (wine names the profile after $USER).
WINDOWS_PLAYER="Zoë鹿Зоя"

# start_wine: after start_display, makes the wine prefix ($HOOFSTORM_WINE_PREFIX where make
# test-windows set one, else $SCRATCH/wine) and sets APPDATA_DIR to the Unix path of the wine
# user's %APPDATA%.
start_wine() {
    export USER=$WINDOWS_PLAYER LOGNAME=$WINDOWS_PLAYER
    export WINEPREFIX=${HOOFSTORM_WINE_PREFIX:-$SCRATCH/wine} WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
    export HOME="$WINEPREFIX-home" XDG_CONFIG_HOME="$WINEPREFIX-home/.config"
    export XDG_DATA_HOME="$WINEPREFIX-home/.local/share" XDG_CACHE_HOME="$WINEPREFIX-home/.cache"
    mkdir -p "$HOME"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        ( flock 9; [ -f "$WINEPREFIX/system.reg" ] || { "$WINE" wineboot -i && wineserver -w; } ) \
            9>"$WINEPREFIX.lock" >/dev/null 2>&1 || fail "cannot make the wine prefix"
    fi
    # The server stays up between the test's programs (it would end after each otherwise, and
    # a program starting just then could find it gone).
    wineserver -p >/dev/null 2>&1
    APPDATA_DIR="$WINEPREFIX/drive_c/users/$WINDOWS_PLAYER/AppData/Roaming"
    [ -d "$APPDATA_DIR" ] || fail "the wine prefix has no profile for $WINDOWS_PLAYER"
    trap 'wine_cleanup' EXIT
}

wine_cleanup() {
    cleanup_keep_scratch=$SCRATCH
    SCRATCH=""
    cleanup
    [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1
    [ -n "$cleanup_keep_scratch" ] && rm -rf "$cleanup_keep_scratch"
}

# start_windows_game FOLDER PROGRAM.exe [ARGUMENTS...]: runs the Windows program under wine
# with FOLDER as its current folder, its output in $SCRATCH/stdout.txt and stderr.txt.
start_windows_game() {
    local folder=$1 program=$2
    shift 2
    # emptied before the start, so that a wait never finds an earlier start's output
    : >"$SCRATCH/stdout.txt"
    : >"$SCRATCH/stderr.txt"
    (cd "$folder" && exec timeout 280 "$WINE" "$program" "$@" \
        >"$SCRATCH/stdout.txt" 2>"$SCRATCH/stderr.txt") &
    GAME_PID=$!
}

# expect_windows_end: the game ended with status 0 and wrote nothing to standard error but
# where its screenshots went.
expect_windows_end() {
    [ "$GAME_STATUS" = "0" ] || fail "exit status $GAME_STATUS, not 0"
    ! grep -v "^hoofstorm: screenshot saved as " "$SCRATCH/stderr.txt" ||
        fail "the game wrote to standard error"
}

# windows_references HEADLESS.exe IMAGES FOLDER: the Windows headless runner's frames of a
# short run in FOLDER: the intro (intro1, intro2), the menu, the options screen (options.png)
# and, after Escape, the ending (ending1, ending2).
windows_references() {
    local headless=$1 folder=$3
    mkdir -p "$folder"
    cp "$2" "$folder/images.dat" || fail "no images.dat at $2"
    {
        menu_reference_script
        printf '%s\n' "mouse 478 119" "click left" "until picture 5" "wait 1500" "shot options.png" \
            "mouse $REST_X $REST_Y" "wait 100" "mouse 318 179" "click left" "until picture 2" \
            "wait 1500"
        ending_reference_script
    } > "$folder/script.txt"
    (cd "$folder" && timeout 120 "$WINE" "$headless" --script script.txt --dir . \
        >stdout.txt 2>&1) || fail "the Windows headless runner failed: $(tail -c 300 "$folder/stdout.txt")"
    local frame
    for frame in intro1 intro2 menu options ending1 ending2; do
        [ -s "$folder/$frame.png" ] || fail "the Windows headless runner wrote no $frame.png"
    done
}
