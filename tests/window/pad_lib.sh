# Shared by the window tests that play with controllers (sourced after window_lib.sh): the test
# build of the game with its controller hand (tests/window/virtual_pad.cpp), which plugs SDL
# virtual joysticks in and out and moves them, told what to do through a FIFO.
PAD_GAME=${HOOFSTORM_VIRTUAL_PAD_GAME:?the test build hoofstorm-virtual-pad is not named}

# start_pad_game [ARGUMENTS...]: after start_display, the test build started as start_game
# starts the game, with its hand's FIFO and log in the scratch folder.
start_pad_game() {
    mkfifo "$SCRATCH/pad.fifo" || fail "cannot make the controller's FIFO"
    : > "$SCRATCH/pad.log"
    GAME_ENVIRONMENT="$GAME_ENVIRONMENT HOOFSTORM_VIRTUAL_PAD=$SCRATCH/pad.fifo HOOFSTORM_VIRTUAL_PAD_LOG=$SCRATCH/pad.log"
    start_game "$PAD_GAME" "$IMAGES" "$@"
}

# pad COMMAND: hands the test's controller hand one command and waits until it is done.
PAD_COMMANDS=0
pad() {
    PAD_COMMANDS=$((PAD_COMMANDS + 1))
    timeout 10 bash -c 'echo "$1" > "$2"' _ "$1" "$SCRATCH/pad.fifo" || fail "the controller hand takes no commands"
    local deadline=$((SECONDS + 15))
    until pad_done "$PAD_COMMANDS"; do
        [ $SECONDS -lt $deadline ] || fail "'$1' was not done: $(tail -n 3 "$SCRATCH/pad.log")"
        game_running || fail "the game ended during '$1'"
        nap 0.02
    done
}
# pad_done N: the hand's log has the line "ok N" (read by the shell itself, as it is polled).
pad_done() {
    local log=""
    IFS= read -r -d '' log <"$SCRATCH/pad.log"
    [[ $'\n'$log == *$'\n'"ok $1"$'\n'* ]]
}
# pad_state_until CONDITION WHAT: asks the hand for the game's state until CONDITION (a test
# on SCORE, MOUSE_X, MOUSE_Y and BUTTONS) holds: what the hand does reaches the game only when
# its main thread next takes SDL's events.
pad_state_until() {
    local deadline=$((SECONDS + 10))
    pad_state
    until eval "$1"; do
        [ $SECONDS -lt $deadline ] || fail "$2 (score $SCORE, mouse $MOUSE_X,$MOUSE_Y, buttons $BUTTONS)"
        nap 0.02
        pad_state
    done
}
# last_answer: the hand's last line before its last "ok".
last_answer() { grep -v '^ok ' "$SCRATCH/pad.log" | tail -n 1; }
# pad_state: sets SCORE, MOUSE_X, MOUSE_Y and BUTTONS as the game's machine has them.
pad_state() {
    pad state
    local line
    line=$(last_answer)
    [[ $line =~ ^state\ score=([0-9]+)\ mouse=([0-9]+),([0-9]+)\ buttons=([0-9]+)$ ]] ||
        fail "no state from the controller hand: $line"
    SCORE=${BASH_REMATCH[1]}; MOUSE_X=${BASH_REMATCH[2]}; MOUSE_Y=${BASH_REMATCH[3]}; BUTTONS=${BASH_REMATCH[4]}
}

