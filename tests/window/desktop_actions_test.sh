#!/bin/bash
# The desktop entry's actions, as a menu or a dock starts them: the entry is valid, it offers
# "Watch the last run" and "Watch the best run", and each action's command, run as the desktop
# runs it, shows that run of the kept ones in the window (the newest, and the one with the
# highest score), to its end.
#   desktop_actions_test.sh HOOFSTORM HOOFSTORM_HEADLESS IMAGES_DAT INPUT_PROBE
set -u
source "$(dirname "$0")/window_lib.sh"
window_test_arguments "$@"
ENTRY=$(realpath "$WINDOW_TESTS_DIR/../../dist/hoofstorm.desktop")

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (make deps installs it)"
desktop-file-validate "$ENTRY" >/dev/null 2>&1 ||
    fail "the desktop entry is not valid: $(desktop-file-validate "$ENTRY" 2>&1)"

# action_field ACTION KEY: the value of KEY in the entry's [Desktop Action ACTION] group.
action_field() {
    awk -v group="[Desktop Action $1]" -v key="$2" '
        /^\[/ { inside = ($0 == group) }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$ENTRY"
}
actions=$(sed -n 's/^Actions=//p' "$ENTRY" | tr ';' ' ')
LAST_ACTION="" BEST_ACTION=""
for action in $actions; do
    case $(action_field "$action" Name) in
        "Watch the last run") LAST_ACTION=$action ;;
        "Watch the best run") BEST_ACTION=$action ;;
    esac
done
[ -n "$LAST_ACTION" ] && [ -n "$BEST_ACTION" ] ||
    fail "the entry offers no 'Watch the last run' and 'Watch the best run': actions '$actions'"

start_display

# ---- two kept runs: an older one with the high score, a newer one with a low score ----
KEPT="$SCRATCH/play/replays"
mkdir -p "$KEPT"
# record NAME [ZOVI.DAT]: a short run recorded by the runner, through the intro to the menu and
# out through the ending (with a save file of its own or without one, so that the two runs'
# console texts differ), and its console text as a playback shows it.
record() {
    local folder="$SCRATCH/$1"
    mkdir -p "$folder"
    cp "$IMAGES" "$folder/images.dat"
    [ -z "${2:-}" ] || cp "$2" "$folder/ZOVI.DAT"
    printf '%s\n' "wait 300" "key 32" "until picture 0" "wait 1000" "mouse $REST_X $REST_Y" \
        "click left" "until picture 1" "wait 1000" "click left" "until picture 2" "wait 1000" \
        "key 27" "until picture 9" "wait 1000" "click left" "wait 1000" "click left" \
        "until exit" >"$folder/script.txt"
    timeout 30 "$HEADLESS" --dir "$folder" --script "$folder/script.txt" --record "$KEPT/$1.hfr" \
        >/dev/null 2>&1 || fail "the runner did not record $1"
    timeout 30 "$HEADLESS" --replay "$KEPT/$1.hfr" --dir "$folder" 2>/dev/null |
        grep -v '^state ' >"$SCRATCH/$1-console.txt"
}
{ printf '\003'; head -c 265 /dev/zero; } >"$SCRATCH/speed3.dat"
record best-run
record last-run "$SCRATCH/speed3.dat"
cmp -s "$SCRATCH/best-run-console.txt" "$SCRATCH/last-run-console.txt" &&
    fail "the two runs cannot be told apart by their console text"
printf '2026-01-01 10:00:00\t5000\t7\t2\t120\t1\tbest-run.hfr\n2026-01-02 10:00:00\t10\t1\t3\t60\t0\tlast-run.hfr\n' \
    >"$KEPT/index.txt"

# ---- each action, started as the desktop starts it ----
for which in last best; do
    action=$LAST_ACTION
    [ "$which" = best ] && action=$BEST_ACTION
    exec_line=$(action_field "$action" Exec)
    read -r -a words <<<"$exec_line"
    [ "${words[0]}" = hoofstorm ] || fail "the action $action starts '${words[0]}', not hoofstorm"
    start_game "$GAME" "$IMAGES" "${words[@]:1}"
    wait_for_output "press any key to begin HOOFSTORM!" 30
    find_window
    wait_for_exit 30 || fail "'$exec_line' did not end with its run"
    [ "$GAME_STATUS" = 0 ] || fail "'$exec_line' ended with status $GAME_STATUS: $(cat "$SCRATCH/stderr.txt")"
    cmp -s "$SCRATCH/stdout.txt" "$SCRATCH/$which-run-console.txt" ||
        fail "'$exec_line' did not show the $which run: $(head -c 300 "$SCRATCH/stdout.txt")"
    echo "$(action_field "$action" Name): '$exec_line' shows the $which run"
done
echo "PASS: the desktop entry is valid and its two actions show the last and the best run"
