#!/bin/bash
# Records the replay suite anew and writes every expected digest again. After a deliberate
# change of how the game plays or looks (or of images.dat), run `make refresh-replays` and
# read the diff of tests/replays/*.digests: each line that moved is a change players will see.
#   refresh.sh BUILD_DIR
set -eu
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
BUILD=$(realpath "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
HEADLESS="$BUILD/hoofstorm-headless"
CHECK="$BUILD/hoofstorm-replay-check"
GAME="$BUILD/hoofstorm"
IMAGES="$BUILD/play/images.dat"
for program in "$HEADLESS" "$CHECK" "$GAME" "$IMAGES"; do
    [ -e "$program" ] || { echo "refresh: $program is missing (make build first)" >&2; exit 1; }
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/hoofstorm-refresh.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# record_scripted NAME SCRIPT SEED [SPEED]: plays SCRIPT in a fresh folder (with a ZOVI.DAT
# that holds SPEED when one is given) and records it as NAME.hfr.
record_scripted() {
    local folder="$WORK/$1"
    mkdir -p "$folder"
    cp "$IMAGES" "$folder/images.dat"
    if [ $# -ge 4 ]; then
        { printf "\\x0$4"; head -c 265 /dev/zero; } > "$folder/ZOVI.DAT"
    fi
    if ! "$HEADLESS" --script "$HERE/$2" --dir "$folder" --seed "$3" --max-seconds 7200 \
            --record "$HERE/$1.hfr" > "$folder/out.txt" 2>&1; then
        echo "refresh: recording $1 failed:" >&2
        tail -n 5 "$folder/out.txt" >&2
        exit 1
    fi
    echo "recorded $1 ($(stat -c %s "$HERE/$1.hfr") bytes)"
}

for speed in 1 2 3 4; do
    record_scripted "bot-speed-$speed" bot-game.script "100$speed" "$speed"
done
record_scripted codes-pairs-escape codes-pairs-escape.script 1994
bash "$HERE/record_window_game.sh" "$GAME" "$HEADLESS" "$IMAGES" "$HERE/window-game.hfr"

for replay in "$HERE"/*.hfr; do
    "$CHECK" --data "$(dirname "$IMAGES")" --write "$replay" "${replay%.hfr}"
done
git -C "$HERE" diff --stat -- . 2>/dev/null || true
