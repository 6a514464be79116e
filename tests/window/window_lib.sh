# Shared by the window tests (sourced, not run): a private Xvfb, the game started in a scratch
# directory as a direct child, polling its output and its window, and cleanup by PID on every
# way out. The tools are installed by `make deps`; a missing one fails the test.

WINDOW_TESTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
IMAGEMAGICK_CONVERT=/usr/bin/convert  # a different `convert` may come first in PATH

XVFB_PID=""
GAME_PID=""
OTHER_PID=""
GAME_STATUS=""
SCRATCH=""

# window_test_arguments "$@": the four arguments CTest gives every window test, made absolute:
# GAME (the window program), HEADLESS (the headless runner), IMAGES (the built images.dat) and
# PROBE (the input probe, a stand-in for the game on the window backend).
window_test_arguments() {
    if [ $# -ne 4 ]; then
        echo "usage: $0 HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE" >&2
        exit 2
    fi
    GAME=$(realpath "$1")
    HEADLESS=$(realpath "$2")
    IMAGES=$(realpath "$3")
    PROBE=$(realpath "$4")
}

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$SCRATCH" ] && [ -f "$SCRATCH/stdout.txt" ]; then
        echo "---- game stdout ----" >&2
        cat "$SCRATCH/stdout.txt" >&2
        echo >&2
        echo "---- game stderr ----" >&2
        cat "$SCRATCH/stderr.txt" >&2
    fi
    exit 1
}

cleanup() {
    local i
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        # the time limit passes the request on; the game takes it as a close request
        kill "$GAME_PID" 2>/dev/null
        for i in $(seq 30); do
            kill -0 "$GAME_PID" 2>/dev/null || break
            nap 0.1
        done
        pkill -KILL -P "$GAME_PID" 2>/dev/null
        kill -KILL "$GAME_PID" 2>/dev/null
    fi
    [ -n "$GAME_PID" ] && wait "$GAME_PID" 2>/dev/null
    if [ -n "$OTHER_PID" ]; then
        kill "$OTHER_PID" 2>/dev/null
        wait "$OTHER_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    [ -n "$SCRATCH" ] && rm -rf "$SCRATCH"
}

require_tools() {
    local tool
    for tool in Xvfb xdotool xset compare c++ "$IMAGEMAGICK_CONVERT"; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (make deps installs it)"
    done
}

# nap SECONDS: a pause in a polling loop without starting a program for it: a read that runs
# out of time on a FIFO nobody writes to (the loops wait so many times a second that a sleep
# program started for each pause costs more than what they poll for). Before start_display a
# plain sleep.
nap() {
    if [ -p "$SCRATCH/nap.fifo" ]; then
        read -r -t "$1" _ <>"$SCRATCH/nap.fifo"
    else
        sleep "$1"
    fi
    return 0
}

# file_has FILE TEXT: FILE holds the fixed string TEXT (read by the shell itself: the loops
# look many times a second).
file_has() {
    local text=""
    IFS= read -r -d '' text 2>/dev/null <"$1"
    [[ $text == *"$2"* ]]
}

# start_display [WIDTHxHEIGHT]: makes the scratch directory, starts Xvfb (1024x768 unless
# told) on a display it picks itself, and builds the helper that sends a window a close request.
start_display() {
    local screen=${1:-1024x768}
    require_tools
    SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/hoofstorm-window.XXXXXX") || fail "no scratch directory"
    trap cleanup EXIT
    trap 'exit 143' TERM INT HUP  # so that the cleanup runs when the test is stopped
    mkfifo "$SCRATCH/nap.fifo" || fail "cannot make the FIFO the pauses wait on"
    build_helper send_close_request -lX11
    : > "$SCRATCH/display"
    # Under a time limit, so even a test killed outright leaves nothing running for long.
    timeout 290 Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
        3>"$SCRATCH/display" >"$SCRATCH/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$SCRATCH/display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$SCRATCH/xvfb.log")"
        nap 0.1
    done
    [ -s "$SCRATCH/display" ] || fail "Xvfb gave no display number"
    export DISPLAY=":$(head -n1 "$SCRATCH/display")"
    xset r off || fail "cannot reach the display $DISPLAY"
}

# The host settings the game runs with: no fallback to an offscreen driver. How it draws it
# chooses itself, as on a player's machine (under Xvfb: into the window surface, no GL). A test
# may set it empty first to run the game with SDL's defaults, or add to it after the library.
GAME_ENVIRONMENT=${GAME_ENVIRONMENT-SDL_VIDEODRIVER=x11}

# start_game GAME IMAGES [ARGUMENTS...]: runs the game with the arguments in its own play
# directory, with IMAGES there as images.dat unless IMAGES is empty, and with the library
# GAME_PRELOAD preloaded when that is set, and through the command GAME_PREFIX when that is set
# (setpriv, to play as another user). Saves that do not stay in the play directory go to
# $SCRATCH/data-home, never to the real home; the window's settings file is kept in
# $SCRATCH/config (and stays there between two starts of one test).
start_game() {
    local game=$1 images=$2 preload=""
    shift 2
    mkdir -p "$SCRATCH/play" "$SCRATCH/config"
    if [ -n "$images" ]; then
        cp "$images" "$SCRATCH/play/images.dat" || fail "no images.dat at $images"
    fi
    if [ -n "${GAME_PRELOAD:-}" ]; then
        # a sanitizer runtime insists on being the first library loaded
        preload=$(ldd "$game" | awk '/libasan/ { print $3 }')
        preload="${preload:+$preload:}$GAME_PRELOAD"
    fi
    # Emptied here, before the start, not by the start's own redirection: a wait for this
    # start's output must never find what an earlier start of the same test printed.
    : >"$SCRATCH/stdout.txt"
    : >"$SCRATCH/stderr.txt"
    # A sanitizer build leaves the host libraries' lasting allocations out of its leak check
    # by itself.
    (cd "$SCRATCH/play" &&
        exec timeout 280 env $GAME_ENVIRONMENT ${preload:+LD_PRELOAD="$preload"} \
            XDG_DATA_HOME="$SCRATCH/data-home" XDG_CONFIG_HOME="$SCRATCH/config" \
            ${GAME_PREFIX:-} "$game" "$@" >"$SCRATCH/stdout.txt" 2>"$SCRATCH/stderr.txt") &
    GAME_PID=$!
}

game_running() { kill -0 "$GAME_PID" 2>/dev/null; }

# game_process: the game's own process id (the child of its time limit).
game_process() { pgrep -P "$GAME_PID" | head -n1; }

# uses_software_gl: the game has a software OpenGL (Mesa's DRI drivers, LLVM) loaded.
uses_software_gl() { grep -qE '_dri\.so|libLLVM' "/proc/$(game_process)/maps"; }

# wait_for_output TEXT SECONDS: polls the game's standard output for a fixed string.
wait_for_output() {
    local deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        file_has "$SCRATCH/stdout.txt" "$1" && return 0
        game_running || { file_has "$SCRATCH/stdout.txt" "$1" && return 0; fail "the game ended before printing '$1'"; }
        nap 0.05
    done
    fail "no '$1' on the game's output within $2 s"
}

# replay_screenshot: F12 while a replay is watched; sets SHOT (the game's picture as a file)
# and SHOT_TICK (the tick the window says it shows), from this press's own line on standard
# error (the lines of earlier presses of this start counted first).
replay_screenshot() {
    local deadline=$((SECONDS + 15)) wanted line
    wanted=$(( $(grep -c 'screenshot saved as' "$SCRATCH/stderr.txt") + 1 ))
    xdotool key F12 || fail "cannot press F12"
    until [ "$(grep -c 'screenshot saved as' "$SCRATCH/stderr.txt")" -ge "$wanted" ]; do
        [ $SECONDS -lt $deadline ] || fail "F12 saved no screenshot: $(cat "$SCRATCH/stderr.txt")"
        game_running || fail "the game ended before F12 was taken"
        nap 0.05
    done
    line=$(grep 'screenshot saved as' "$SCRATCH/stderr.txt" | sed -n "${wanted}p")
    [[ $line =~ saved\ as\ ([^ ]+\.png)\ and\ .*\(tick\ ([0-9]+)\ of\ the\ replay\)$ ]] ||
        fail "the screenshot's line names no tick: $line"
    SHOT="$SCRATCH/play/${BASH_REMATCH[1]}"
    SHOT_TICK=${BASH_REMATCH[2]}
}

# wait_for_exit SECONDS: sets GAME_STATUS when the game ends in time, returns 1 otherwise.
wait_for_exit() {
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        if ! game_running; then
            wait "$GAME_PID"
            GAME_STATUS=$?
            GAME_PID=""
            return 0
        fi
        nap 0.05
    done
    return 1
}

# expect_clean_end: the game has ended with status 0, left nothing running in its play
# folder, written nothing to standard error, and ended its standard output with a line break
# (so a shell's prompt starts at the left).
expect_clean_end() {
    [ "$GAME_STATUS" = "0" ] || fail "exit status $GAME_STATUS, not 0"
    local process name
    for process in /proc/[0-9]*; do
        # the same directory, tested by the shell itself (a program started for each of the
        # machine's processes would cost more than the rest of a short test)
        [ "$process/cwd" -ef "$SCRATCH/play" ] || continue
        name=$(cat "$process/comm" 2>/dev/null) || continue
        # The sanitizer build's leak check, as the game ends, hands its stacks to
        # llvm-symbolizer, which is still ending a moment after the game: the sanitizer's own.
        [ "$name" != llvm-symbolizer ] || continue
        fail "process ${process#/proc/} ($name) is still running in the play directory"
    done
    [ ! -s "$SCRATCH/stderr.txt" ] || fail "the game wrote to standard error"
    [ ! -s "$SCRATCH/stdout.txt" ] || [ -z "$(tail -c 1 "$SCRATCH/stdout.txt")" ] ||
        fail "standard output does not end with a line break"
}

# expect_words_held WORDS STATUS: the game has said WORDS (a fixed string) on standard error and
# shows them on its window's text screen, held there until a key, which ends it with STATUS.
expect_words_held() {
    local deadline=$((SECONDS + 30)) lit=0
    until file_has "$SCRATCH/stderr.txt" "$1"; do
        [ $SECONDS -lt $deadline ] || fail "no '$1' on standard error: $(cat "$SCRATCH/stderr.txt")"
        game_running || fail "the game ended without saying '$1' first"
        nap 0.05
    done
    find_window
    until shot "$SCRATCH/words.png" &&
          lit=$("$IMAGEMAGICK_CONVERT" "$SCRATCH/words.png" -colorspace gray -threshold 20% \
                    -format '%[fx:int(mean*w*h)]' info:) && [ "$lit" -gt 500 ]; do
        [ $SECONDS -lt $deadline ] || fail "the window does not show the words ($lit pixels lit)"
        game_running || fail "the window closed before anyone could read '$1'"
        nap 0.1
    done
    xdotool key space || fail "cannot press a key"
    wait_for_exit 10 || fail "the words stayed after a key"
    [ "$GAME_STATUS" = "$2" ] || fail "exit status $GAME_STATUS after '$1', not $2"
}

# Sets WID to the game's window, once it is viewable. The game makes its window hidden, titled,
# and shows it only when it can draw into it: a window found in that gap cannot take the focus.
find_window() {
    WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^Hoofstorm$' | head -n1)
    [ -n "$WID" ] || fail "no viewable window titled Hoofstorm"
    xdotool windowfocus --sync "$WID" || fail "cannot focus the window"
}

# build_helper NAME LIBRARIES...: builds tests/window/NAME.cpp into $SCRATCH/NAME. Under CTest
# it is built once for all the tests of a build, into HOOFSTORM_BUILD_DIR/window-helpers/ (again
# when its source is newer), and $SCRATCH/NAME leads there: a compiler run for each test cost
# more than many a short test itself.
build_helper() {
    local name=$1 kept
    shift
    [ -x "$SCRATCH/$name" ] && return 0
    if [ -z "${HOOFSTORM_BUILD_DIR:-}" ]; then
        c++ -O1 -o "$SCRATCH/$name" "$WINDOW_TESTS_DIR/$name.cpp" "$@" || fail "cannot build $name"
        return 0
    fi
    kept="$HOOFSTORM_BUILD_DIR/window-helpers/$name"
    if [ ! -x "$kept" ] || [ "$WINDOW_TESTS_DIR/$name.cpp" -nt "$kept" ]; then
        # built under a name of its own and then renamed: tests running at once may build it
        # together, and none runs a half-written one
        mkdir -p "${kept%/*}" &&
            c++ -O1 -o "$kept.$$" "$WINDOW_TESTS_DIR/$name.cpp" "$@" &&
            mv -f "$kept.$$" "$kept" || { rm -f "$kept.$$"; fail "cannot build $name"; }
    fi
    ln -s "$kept" "$SCRATCH/$name" || fail "cannot reach the helper $name"
}

# count_frames SECONDS [PID]: sets FRAMES and LONGEST_GAP_MS to the frames presented into the
# window in that time, as the X server saw them, and the longest pause between two; PID, the
# program drawing them, is sent SIGUSR1 as the count starts and as it ends.
count_frames() {
    local result
    build_helper count_frames -lX11 -lXdamage
    result=$("$SCRATCH/count_frames" "$WID" "$1" ${2:+"$2"}) || fail "cannot count the frames"
    FRAMES=$(awk '{ print $2 }' <<<"$result")
    LONGEST_GAP_MS=$(awk '{ print $4 }' <<<"$result")
}

# start_other_window: another application's window, OTHER_WID, to give the focus to.
start_other_window() {
    build_helper other_window -lX11
    "$SCRATCH/other_window" &
    OTHER_PID=$!
    OTHER_WID=$(timeout 10 xdotool search --sync --name '^Other$' | head -n1)
    [ -n "$OTHER_WID" ] || fail "the other window did not open"
}

# window_geometry: the game window's size and place as "WIDTHxHEIGHT+X+Y".
window_geometry() {
    xwininfo -id "$WID" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^  Width/ { w = $NF } /^  Height/ { h = $NF } END { printf "%sx%s+%s+%s", w, h, x, y }'
}

# wait_for_geometry GEOMETRY SECONDS: polls until the window has that size and place.
wait_for_geometry() {
    local deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        [ "$(window_geometry)" = "$1" ] && return 0
        nap 0.05
    done
    fail "the window is $(window_geometry), not $1"
}

# The window's close button: a WM_DELETE_WINDOW request, as a window manager sends it.
send_close_request() {
    "$SCRATCH/send_close_request" "$WID" || fail "cannot send the close request"
}

# close_probe: the close button on the probe's (or the game's) window; it must end with
# status 0 within 10 s.
close_probe() {
    send_close_request
    wait_for_exit 10 || fail "the probe is still running 10 s after the close request"
    [ "$GAME_STATUS" = "0" ] || fail "exit status $GAME_STATUS, not 0"
}

# window_picture ARGS...: tests/window/window_picture.cpp, which captures and compares the
# window's pictures; the build's (HOOFSTORM_WINDOW_PICTURE), or built here when a script is
# run by hand.
window_picture() {
    if [ -n "${HOOFSTORM_WINDOW_PICTURE:-}" ]; then
        "$HOOFSTORM_WINDOW_PICTURE" "$@"
    else
        build_helper window_picture -lX11 -lpng
        "$SCRATCH/window_picture" "$@"
    fi
}

# shot FILE: the window as the player sees it.
shot() {
    window_picture window "$WID" "$1" || fail "cannot capture the window"
}

# reds_at X,Y...: the red of the window's colour at each window point, on one line, all from
# one look.
reds_at() {
    local red rest reds=()
    while read -r red rest; do reds+=("$red"); done < <(window_picture pixels "$WID" "$@")
    echo "${reds[*]}"
}

# window_point MX MY: sets WX WY to the window position the game reads as mouse (MX, MY),
# through the 4:3 letterbox (the inverse of the backend's mapping, rounded up).
window_point() {
    local geometry width height left=0 top=0 inner_w inner_h
    geometry=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: *//p')
    width=${geometry%x*}
    height=${geometry#*x}
    if [ $((width * 3)) -gt $((height * 4)) ]; then
        inner_h=$height; inner_w=$((height * 4 / 3)); left=$(((width - inner_w) / 2))
    else
        inner_w=$width; inner_h=$((width * 3 / 4)); top=$(((height - inner_h) / 2))
    fi
    WX=$((left + ($1 * inner_w + 639) / 640))
    WY=$((top + ($2 * inner_h + 199) / 200))
}

# click_at MX MY: a left click where the game reads mouse (MX, MY).
click_at() {
    window_point "$1" "$2"
    xdotool mousemove --window "$WID" "$WX" "$WY" click 1 || fail "cannot click"
}

# game_shot FILE: the game area of the window scaled back to 320 x 200 game pixels.
game_shot() {
    window_picture game "$WID" "$1" || fail "cannot capture the game's picture"
}

# differing_pixels A B: how many pixels differ by more than a small fuzz (every pixel when
# the sizes differ; nothing, which no bound accepts, when a picture cannot be read).
differing_pixels() {
    window_picture differ "$1" "$2"
}

# screen_is REF [BOUND]: the game area shows REF, to within BOUND pixels (default 20); the
# look is kept as $SCRATCH/now.png. One program captures and compares.
screen_is() {
    local differing
    differing=$(window_picture game "$WID" "$SCRATCH/now.png" "$1")
    case $? in
        0) ;;
        3) return 1 ;;  # no reference to hold it against: it shows nothing that passes
        *) fail "cannot capture the game's picture" ;;
    esac
    [ "$differing" -le "${2:-20}" ]
}

# wait_for_screen REF SECONDS [BOUND]: watches the window until it shows REF.
wait_for_screen() {
    game_running || fail "the game ended while waiting for $(basename "$1")"
    local status
    watch_screen "$1" "$2" "${3:-20}"
    status=$?
    case $status in
        0) return 0 ;;
        5) fail "the window did not show $(basename "$1") within $2 s ($WATCHED pixels differ)" ;;
        *) watch_failed $status "$1" ;;
    esac
}

# watch_screen TARGET SECONDS BOUND [AFTER CURRENT]: window_picture watches the game's
# picture for TARGET (one program for the whole wait, not one a look), the last look kept as
# $SCRATCH/now.png and how far it is from TARGET as WATCHED; its status is watch's.
watch_screen() {
    WATCHED=$(window_picture watch "$WID" "$GAME_PID" "$2" "$3" "$1" "$SCRATCH/now.png" "${@:4}")
}

# watch_failed STATUS TARGET: the test's end for a watch that went wrong.
watch_failed() {
    case $1 in
        6) fail "the game ended while waiting for $(basename "$2")" ;;
        3) fail "a picture to look for cannot be read" ;;
        *) fail "cannot capture the game's picture" ;;
    esac
}

# wait_for_exact_screen REF SECONDS: watches the window until the game's picture is REF to the
# last pixel and colour, as it is once a fade has taken its last step (the looks that wait for
# a screen allow for scaling, and so for the last steps of a fade too). For a window that
# scales the picture by whole multiples.
wait_for_exact_screen() {
    local deadline=$((SECONDS + $2)) differing
    for (( ; ; )); do
        differing=$(window_picture same "$WID" "$SCRATCH/now.png" "$1") ||
            fail "cannot compare the game's picture with $(basename "$1")"
        [ "$differing" = 0 ] && return 0
        [ $SECONDS -lt $deadline ] ||
            fail "the window did not show $(basename "$1") exactly within $2 s ($differing pixels differ)"
        game_running || fail "the game ended while waiting for $(basename "$1")"
        nap 0.05
    done
}

# wait_for_notice_words WORDS [PLACE] [SECONDS]: the window shows WORDS as a notice of its own,
# read letter by letter where a notice goes: in the middle of the picture (PLACE middle, the
# default) or over a level's status line (statusLine), within SECONDS (default 10).
# notice_absent WORDS PLACE SECONDS: the same look, which must not see them there.
notice_look() {
    if [ -n "${HOOFSTORM_NOTICE_LOOK:-}" ]; then
        "$HOOFSTORM_NOTICE_LOOK" "$@"
    else
        local src="$WINDOW_TESTS_DIR/../../src"
        build_helper notice_look -I"$src" "$src/platform/sdl/notice_text.cpp" \
            "$src/platform/sdl/window_layout.cpp" "$src/platform/controller/overlay_text.cpp" \
            "$src/platform/machine/rom_font.cpp" -lX11
        "$SCRATCH/notice_look" "$@"
    fi
}
wait_for_notice_words() {
    local amiss status
    amiss=$(notice_look "$WID" "$(game_process)" "${3:-10}" "${2:-middle}" "$1")
    status=$?
    case $status in
        0) return 0 ;;
        5) fail "the window did not show the notice '$1' (${2:-middle}) within ${3:-10} s ($amiss letter cells amiss)" ;;
        6) fail "the game ended while waiting for the notice '$1'" ;;
        *) fail "cannot look for the notice '$1'" ;;
    esac
}
notice_absent() {
    notice_look "$WID" "$(game_process)" "$3" "$2" "$1" >/dev/null
    [ $? = 5 ] || fail "the notice '$1' shows where it must not ($2)"
}

# wait_for_notice REF WHAT [BOUND]: the window shows something over REF (the picture the game
# shows meanwhile), as a notice of the window's own does, within 5 s; it stays a second and a
# half, which looks every tenth of a second cannot miss.
wait_for_notice() {
    local deadline=$((SECONDS + 5))
    while screen_is "$1" "${3:-20}"; do
        [ $SECONDS -lt $deadline ] || fail "no notice over the picture after $2"
        nap 0.1
    done
}

# advance_by PRESS CURRENT TARGET [BOUND]: runs the command PRESS (a click, a controller's
# button) until the window shows TARGET. A press that changes nothing within 3 s (the screen
# still shows CURRENT: the game passes over a press it was not watching for, as while a
# picture is still being revealed) is made again, as is one after which neither shows for
# 20 s.
advance_by() {
    local press=$1 attempt status
    for attempt in 1 2 3 4 5; do
        eval "$press"
        game_running || fail "the game ended while waiting for $(basename "$3")"
        watch_screen "$3" 20 "${4:-20}" 3 "$2"
        status=$?
        case $status in
            0) return 0 ;;
            4|5) ;;
            *) watch_failed $status "$3" ;;
        esac
    done
    fail "'$press' did not bring $(basename "$3") ($WATCHED pixels differ)"
}

# advance MX MY CURRENT TARGET [BOUND]: clicks where the game reads mouse (MX, MY) until the
# window shows TARGET.
advance() {
    advance_by "click_at $1 $2" "$3" "$4" "${5:-20}"
}

# Where the mouse rests between clicks: the middle of the screen, outside every menu area.
REST_X=320
REST_Y=100

# menu_reference_script: the headless runner's script from the key prompt to the main menu,
# the mouse at rest, shooting intro1.png, intro2.png and menu.png on the way; a test's own
# script for its references can go on from there.
menu_reference_script() {
    printf '%s\n' "key 32" "until picture 0" "wait 3000" "mouse $REST_X $REST_Y" \
        "shot intro1.png" "click left" "until picture 1" "wait 3000" "shot intro2.png" \
        "click left" "until picture 2" "wait 3000" "shot menu.png"
}

# level_reference_script NEW_GAME_X NEW_GAME_Y: the runner's script from the main menu into
# the first level and back: New Game, shooting card.png and field.png (the mouse at rest),
# Escape, shooting gameover.png, a click back to the menu.
level_reference_script() {
    printf '%s\n' "mouse $1 $2" "wait 100" "click left" "until picture 10" "wait 3000" \
        "shot card.png" "mouse $REST_X $REST_Y" "click left" "until picture 15" "wait 2000" \
        "shot field.png" "key 27" "until picture 11" "wait 3000" "shot gameover.png" \
        "click left" "until picture 2" "wait 3000"
}

# ending_reference_script: the runner's script from the main menu on: quit, shooting
# ending1.png and ending2.png, and click until the program ends.
ending_reference_script() {
    printf '%s\n' "key 27" "until picture 9" "wait 3000" "shot ending1.png" "click left" \
        "wait 3000" "shot ending2.png" "click left" "until exit"
}

# run_reference_script HEADLESS FOLDER FRAME...: runs FOLDER/script.txt with the headless
# runner in FOLDER (images.dat already there) and checks that it shot FRAME.png for each FRAME.
run_reference_script() {
    local headless=$1 folder=$2 frame
    shift 2
    timeout 60 "$headless" --script "$folder/script.txt" --dir "$folder" \
        >"$folder/stdout.txt" 2>&1 ||
        fail "the headless run of the reference script failed: $(cat "$folder/stdout.txt")"
    for frame in "$@"; do
        [ -s "$folder/$frame.png" ] || fail "the headless run wrote no $frame.png"
    done
}

# game_references HEADLESS IMAGES FOLDER NEW_GAME_X NEW_GAME_Y: the headless runner's frames of
# a short game in FOLDER: intro1, intro2, menu, card, field, gameover, ending1 and ending2.png
# (the three scripts above, one after another, with New Game clicked at NEW_GAME_X, NEW_GAME_Y).
game_references() {
    local headless=$1 images=$2 folder=$3
    mkdir -p "$folder"
    cp "$images" "$folder/images.dat" || fail "no images.dat at $images"
    {
        menu_reference_script
        level_reference_script "$4" "$5"
        ending_reference_script
    } > "$folder/script.txt"
    run_reference_script "$headless" "$folder" intro1 intro2 menu card field gameover ending1 \
        ending2
}

# menu_references HEADLESS IMAGES: the headless runner's frames of the two intro slides and of
# the main menu, with the mouse at rest, as $SCRATCH/menu-reference/{intro1,intro2,menu}.png.
menu_references() {
    local ref="$SCRATCH/menu-reference"
    mkdir -p "$ref"
    cp "$2" "$ref/images.dat" || fail "no images.dat at $2"
    menu_reference_script > "$ref/script.txt"
    timeout 60 "$1" --script "$ref/script.txt" --dir "$ref" --max-seconds 30 \
        >"$ref/stdout.txt" 2>&1
    local frame
    for frame in intro1 intro2 menu; do
        [ -s "$ref/$frame.png" ] || fail "the headless run wrote no $frame.png: $(cat "$ref/stdout.txt")"
    done
}

# reach_menu [REFERENCES]: from the key prompt to the main menu as a player gets there: a key,
# then a click on each intro slide (after find_window). REFERENCES is the folder of
# intro1.png, intro2.png and menu.png; by default the one menu_references fills.
reach_menu() {
    local ref="${1:-$SCRATCH/menu-reference}"
    xdotool type --delay 30 x || fail "cannot type into the window"
    wait_for_screen "$ref/intro1.png" 20
    window_point "$REST_X" "$REST_Y"
    xdotool mousemove --window "$WID" "$WX" "$WY"
    advance "$REST_X" "$REST_Y" "$ref/intro1.png" "$ref/intro2.png"
    advance "$REST_X" "$REST_Y" "$ref/intro2.png" "$ref/menu.png"
}

# click_until_exit MX MY: clicks on the last picture until the game ends (GAME_STATUS is set).
click_until_exit() {
    local attempt
    for attempt in 1 2 3 4 5; do
        # A slow ending may still take the click made again; should the game end just before
        # it, its window goes too, and the click that finds no window is no fault.
        if game_running; then
            window_point "$1" "$2" 2>/dev/null &&
                xdotool mousemove --window "$WID" "$WX" "$WY" click 1 2>/dev/null
        fi
        wait_for_exit 3 && return 0
    done
    fail "the game did not end after the last picture"
}

# quit_through_ending REFERENCES: from the main menu, Escape to quit, the two ending pictures
# clicked through, until the game ends (GAME_STATUS is set). REFERENCES holds ending1.png and
# ending2.png.
quit_through_ending() {
    xdotool key Escape || fail "cannot press Escape"
    wait_for_screen "$1/ending1.png" 20
    advance "$REST_X" "$REST_Y" "$1/ending1.png" "$1/ending2.png"
    click_until_exit "$REST_X" "$REST_Y"
}

# expect_menu_as REFERENCE: the menu as the window shows it against the headless runner's frame
# of it: the same picture, colours and crosshair place, up to 320 of its 64,000 pixels (0.5 %)
# of scaling error.
expect_menu_as() {
    local difference
    game_shot "$SCRATCH/menu_window.png"
    difference=$(differing_pixels "$SCRATCH/menu_window.png" "$1")
    [ "$difference" -le 320 ] ||
        fail "the window's menu differs from the headless frame in $difference pixels"
    echo "menu: $difference of 64000 pixels differ from the headless frame"
}

# expect_headless_playback HEADLESS RECORDING FOLDER: the headless runner plays the window's
# recording in FOLDER (with images.dat from $IMAGES) to status 0, and its console text begins
# with the window's, $SCRATCH/stdout.txt (CR LF line ends, as Windows writes them, read as LF).
# The runner's output stays in FOLDER/stdout.txt for the test's own checks of its end.
expect_headless_playback() {
    local headless=$1 recording=$2 folder=$3 status
    mkdir -p "$folder"
    cp "$IMAGES" "$folder/images.dat" || fail "no images.dat at $IMAGES"
    timeout 60 "$headless" --replay "$recording" --dir "$folder" \
        >"$folder/stdout.txt" 2>"$folder/stderr.txt"
    status=$?
    [ "$status" = 0 ] ||
        fail "the headless playback of the window's run ended with $status: $(cat "$folder/stderr.txt")"
    tr -d '\r' <"$SCRATCH/stdout.txt" >"$folder/window-stdout.txt"
    head -c "$(stat -c %s "$folder/window-stdout.txt")" "$folder/stdout.txt" |
        cmp -s - "$folder/window-stdout.txt" ||
        fail "the headless playback's console text differs from the window's"
}
