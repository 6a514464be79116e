#!/bin/bash
# A settings file that is not a file: hoofstorm.ini as a FIFO (which a plain open would wait
# on for ever), a device and a folder. The game never waits on it: it reaches its key prompt as
# usual, says in one line on standard error what the thing is, leaves it as it is, and ends with
# status 0 at the close button.
#   settings_not_a_file_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"

start_display
settings="$SCRATCH/config/hoofstorm/hoofstorm.ini"
for kind in FIFO device folder; do
    rm -rf "$SCRATCH/config"
    mkdir -p "$SCRATCH/config/hoofstorm"
    case $kind in
        FIFO) mkfifo "$settings" ;;
        device) ln -s /dev/zero "$settings" ;;
        folder) mkdir "$settings" ;;
    esac
    start_game "$GAME" "$IMAGES"
    # Far below the time limit of the test: a game held by the FIFO never gets here.
    wait_for_output "press any key to begin HOOFSTORM!" 20
    find_window
    send_close_request
    wait_for_exit 10 || fail "$kind: the program is still running 10 s after the close request"
    [ "$GAME_STATUS" = "0" ] || fail "$kind: exit status $GAME_STATUS, not 0"
    article=a
    expected="hoofstorm: $settings is $article $kind, not a file; the window's settings were not read"
    [ "$(head -n 1 "$SCRATCH/stderr.txt")" = "$expected" ] ||
        fail "$kind: standard error says '$(cat "$SCRATCH/stderr.txt")', not '$expected'"
    case $kind in
        FIFO) [ -p "$settings" ] ;;
        device) [ -L "$settings" ] && [ "$(readlink "$settings")" = /dev/zero ] ;;
        folder) [ -d "$settings" ] ;;
    esac || fail "$kind: the game did not leave it as it was"
    echo "$kind: reached the prompt, said so, left it"
done
echo "PASS: a settings file that is a FIFO, a device or a folder is named and never waited on"
