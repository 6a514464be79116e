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

# ---- programs started by Windows itself (a shortcut, the installer), not by the test ----

# wine_pids PATTERN: the processes of this test's wine prefix whose command line holds PATTERN
# (a program that a shortcut or the installer started is no child of the test's).
wine_pids() {
    local process
    for process in /proc/[0-9]*; do
        { tr '\0' '\n' <"$process/cmdline"; } 2>/dev/null | head -n1 | grep -qiF -- "$1" || continue
        { tr '\0' '\n' <"$process/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" ||
            continue
        echo "${process#/proc/}"
    done
}

# wait_for_wine_program PATTERN SECONDS: sets PROGRAM_PID once such a program runs.
wait_for_wine_program() {
    local deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        PROGRAM_PID=$(wine_pids "$1" | head -n1)
        [ -n "$PROGRAM_PID" ] && return 0
        nap 0.1
    done
    fail "no $1 started within $2 s"
}

# wait_until_ended PID SECONDS: the process is gone in time, or the test fails.
wait_until_ended() {
    local deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        kill -0 "$1" 2>/dev/null || return 0
        nap 0.1
    done
    fail "process $1 ($(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null)) still runs after $2 s"
}

# wait_for_file PATH SECONDS: the file is there in time, or the test fails.
wait_for_file() {
    local deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        [ -e "$1" ] && return 0
        nap 0.1
    done
    fail "no $1 within $2 s"
}

# named_window TITLE SECONDS: the id of a viewable window titled TITLE (NSIS puts a space after
# its uninstaller's title).
named_window() {
    local id
    id=$(timeout "$2" xdotool search --sync --onlyvisible --name "^$1 ?\$" | head -n1)
    if [ -z "$id" ]; then
        local shown=""
        for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            shown+=" '$(xdotool getwindowname "$id")'"
        done
        fail "no window titled '$1' within $2 s (the windows shown:${shown:- none})"
    fi
    echo "$id"
}

# wait_until_unmapped WINDOW SECONDS: the window is closed or hidden in time.
wait_until_unmapped() {
    local deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable" || return 0
        nap 0.1
    done
    fail "window $1 is still open after $2 s"
}

# press_keys WINDOW KEYS...: the keys typed into the window, and then a wait until it shows
# something else: a wizard's page changes only once the one before has taken the keys.
press_keys() {
    local window=$1 deadline
    shift
    window_picture window "$window" "$SCRATCH/before.png" || fail "cannot capture window $window"
    xdotool windowfocus --sync "$window" key "$@" || fail "cannot press $* in window $window"
    deadline=$((SECONDS + 30))
    while [ $SECONDS -lt $deadline ]; do
        window_picture window "$window" "$SCRATCH/after.png" 2>/dev/null || return 0  # it closed
        [ "$(differing_pixels "$SCRATCH/before.png" "$SCRATCH/after.png")" -gt 0 ] && return 0
        nap 0.1
    done
    fail "window $window did not change after $*"
}

# wizard_side WINDOW FILE: the strip down the left of a wizard's page, where its first and
# last pages show their picture and the pages between show none.
wizard_side() {
    window_picture window "$1" "$SCRATCH/wizard.png" || return 1
    "$IMAGEMAGICK_CONVERT" "$SCRATCH/wizard.png" -crop 150x250+5+5 +repage "$2"
}

# wait_for_wizard_picture WINDOW SIDE SECONDS: waits until the wizard shows its picture as in
# SIDE (its first page's wizard_side): it has come to its last page.
wait_for_wizard_picture() {
    local deadline=$((SECONDS + $3))
    while [ $SECONDS -lt $deadline ]; do
        wizard_side "$1" "$SCRATCH/side-now.png" &&
            [ "$(differing_pixels "$2" "$SCRATCH/side-now.png")" = 0 ] && return 0
        nap 0.1
    done
    # What it showed instead, kept where the build's other test failures are.
    if [ -n "${HOOFSTORM_BUILD_DIR:-}" ] && [ -s "$SCRATCH/wizard.png" ]; then
        mkdir -p "$HOOFSTORM_BUILD_DIR/test-failures"
        cp "$SCRATCH/wizard.png" "$HOOFSTORM_BUILD_DIR/test-failures/wizard-$(date +%H%M%S).png"
    fi
    fail "the wizard did not come to its last page within $3 s (its picture: $HOOFSTORM_BUILD_DIR/test-failures/)"
}

# ---- ZOVI.DAT's table, written and read as the game keeps it ----

# put_table FILE SPEED NAME=SCORE...: a 266-byte record with these rows.
put_table() {
    python3 - "$@" <<'PYTHON' || fail "cannot write the table $1"
import struct, sys
path, speed, rows = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
record = bytearray(266)
record[0] = speed
for i, row in enumerate(rows):
    name, score = row.rsplit("=", 1)
    record[46 + 20 * i:46 + 20 * i + len(name.encode())] = name.encode()
    struct.pack_into("<I", record, 218 + 4 * i, int(score))
open(path, "wb").write(record)
PYTHON
}

# table_rows FILE: the table's rows, NAME=SCORE, highest first, empty rows left out.
table_rows() {
    python3 - "$1" <<'PYTHON'
import struct, sys
record = open(sys.argv[1], "rb").read().ljust(266, b"\0")
for i in range(8):
    name = record[46 + 20 * i:66 + 20 * i].split(b"\0")[0].decode("latin-1")
    score = struct.unpack_from("<I", record, 218 + 4 * i)[0]
    if name or score:
        print(f"{name}={score}")
PYTHON
}

# crlf_only FILE: every line of the text ends with CR LF, and no CR stands alone.
crlf_only() {
    python3 - "$1" <<'PYTHON'
import sys
text = open(sys.argv[1], "rb").read()
sys.exit(0 if text.endswith(b"\r\n") and text.count(b"\n") == text.count(b"\r\n") == text.count(b"\r") else 1)
PYTHON
}

# shortcut_fields FILE.lnk: what a Windows shortcut holds, one field a line: its target (as the
# link's ANSI field has it: wine writes no other, so letters beyond the code page are '?'), its
# working folder, its arguments and its icon's file.
shortcut_fields() {
    python3 - "$1" <<'PYTHON' || fail "cannot read the shortcut $1"
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x1:  # the target as a list of shell items
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x2:  # where the target is: its local path
    size, header = struct.unpack_from("<II", data, at)
    base = at + struct.unpack_from("<I", data, at + 0x10)[0]
    target = data[base:data.index(b"\0", base)].decode("latin-1")
    if header >= 0x24:
        base = at + struct.unpack_from("<I", data, at + 0x1C)[0]
        end = base
        while data[end:end + 2] != b"\0\0":
            end += 2
        target = data[base:end].decode("utf-16-le")
    at += size
fields = {}
for bit, name in [(0x4, "name"), (0x8, "relative"), (0x10, "folder"), (0x20, "arguments"),
                  (0x40, "icon")]:
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        fields[name] = data[at + 2:at + 2 + 2 * count].decode("utf-16-le").rstrip("\0")
        at += 2 + 2 * count
print(target)
for name in ("folder", "arguments", "icon"):
    print(fields.get(name, ""))
PYTHON
}
