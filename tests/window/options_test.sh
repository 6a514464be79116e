#!/bin/bash
# The window program's command line as a player types it. --help and --version answer on
# standard output with status 0. Every mistake (an unknown option, a bad or missing value, a
# folder that cannot serve) prints what is wrong and the usage line on standard error and ends
# with status 2 before any window opens: there is no display here at all, so a program that got
# as far as its window would end with the window's own failure (status 1) instead.
#   options_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
[ $# -eq 4 ] || { echo "usage: $0 HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE" >&2; exit 2; }
GAME=$(realpath "$1")
IMAGES=$(realpath "$3")
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/hoofstorm-options.XXXXXX") || exit 1
trap 'rm -rf "$SCRATCH"' EXIT
cd "$SCRATCH" || exit 1
cp "$IMAGES" images.dat
echo "not a folder" > a-file
FAILED=0

# hoofstorm ARGUMENTS...: with no display to open a window on; sets STATUS.
hoofstorm() {
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$SCRATCH/data-home" \
        timeout 20 "$GAME" "$@" >out.txt 2>err.txt
    STATUS=$?
}

complain() {
    echo "FAIL: $*" >&2
    echo "---- stdout ----" >&2; cat out.txt >&2
    echo "---- stderr ----" >&2; cat err.txt >&2
    FAILED=1
}

# The premise: without options the program does try to open its window here, and fails.
hoofstorm
[ "$STATUS" = 1 ] && grep -q "cannot start SDL video" err.txt ||
    complain "without a display the window should fail with status 1 (status $STATUS)"

# Nor does SDL's fallback to a driver that shows nothing run the game unseen.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$SCRATCH/data-home" \
    timeout 20 "$GAME" >out.txt 2>err.txt
STATUS=$?
[ "$STATUS" = 1 ] && grep -q "cannot open the window: no display" err.txt ||
    complain "without a display and without SDL_VIDEODRIVER the game should refuse (status $STATUS)"

# A good command line of every window option gets as far as the window.
hoofstorm --fullscreen --window --integer --no-integer --aspect square --aspect=4:3 --no-autopause
[ "$STATUS" = 1 ] && grep -q "cannot start SDL video" err.txt ||
    complain "the window options should pass the parser (status $STATUS)"

for help in --help -h; do
    hoofstorm $help
    [ "$STATUS" = 0 ] && [ "$(head -n1 out.txt)" = "usage: hoofstorm [options]" ] &&
        grep -q -- "--save-dir DIR" out.txt && [ ! -s err.txt ] || complain "$help"
done
for option in --fullscreen --window --integer --no-integer "--aspect 4:3|square" --no-autopause \
              Alt+Enter F11 F12 Pause Alt+I Alt+A hoofstorm.ini; do
    grep -qF -- "$option" out.txt || complain "--help does not mention $option"
done

hoofstorm --version
[ "$STATUS" = 0 ] && grep -qxE "hoofstorm [0-9]+\.[0-9]+\.[0-9]+" out.txt && [ ! -s err.txt ] ||
    complain "--version"

# Each line: the arguments of one mistake, and a part of what the message must say.
while IFS='|' read -r arguments expected; do
    # shellcheck disable=SC2086  # the arguments are split as the shell splits a typed line
    hoofstorm $arguments
    if [ "$STATUS" != 2 ] || [ -s out.txt ] ||
       [ "$(tail -n1 err.txt)" != "usage: hoofstorm [options]" ] ||
       ! grep -qF -- "hoofstorm: $expected" err.txt; then
        complain "'$arguments': status $STATUS"
    fi
done <<'EOF_CASES'
--bogus|unknown option '--bogus'
extra|unknown option 'extra'
--help --bogus|unknown option '--bogus'
--aspect 5:4|--aspect expects 4:3 or square
--window=yes|--window takes no value
--fullscreen=1|--fullscreen takes no value
--integer=2|--integer takes no value
--no-integer=no|--no-integer takes no value
--no-autopause=yes|--no-autopause takes no value
--aspect|--aspect needs a value
--aspect=|--aspect needs a value
--aspect=Square|--aspect expects 4:3 or square
--aspect 4:3x|--aspect expects 4:3 or square
--integer 2|unknown option '2'
--FULLSCREEN|unknown option '--FULLSCREEN'
--data|--data needs a value
--data=|--data needs a value
--data /no/such/folder|--data: '/no/such/folder' is not a folder
--data a-file|--data: 'a-file' is not a folder
--save-dir|--save-dir needs a value
--save-dir a-file|--save-dir: cannot make the folder 'a-file'
--save-dir a-file/saves|--save-dir: cannot make the folder 'a-file/saves'
--force|--force only goes with --replay
--record a.hsr --replay b.hsr|--record and --replay cannot be used together
--record a.hsr --no-record|--record and --no-record cannot be used together
--list-replays --replay last|--list-replays goes with neither --record nor --replay
EOF_CASES

[ ! -e ZOVI.DAT ] && [ ! -e data-home ] || complain "a refused command line left a save behind"
[ "$FAILED" = 0 ] || exit 1
echo "PASS: help, version, and every mistake refused with status 2 before any window"
