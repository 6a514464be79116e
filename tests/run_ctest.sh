#!/bin/bash
# Runs the tests of one or more builds for `make test`, the builds at the same time (most
# window and browser tests spend their time waiting on the game's own real-time screens, so
# two suites side by side keep the processors busy), and shows what a developer needs of
# them: on a terminal one line counting the tests done, elsewhere (a pipe, a log, CI) nothing
# while they run; then for each build in turn every failure in full and the summary. CTest's
# whole output is kept in BUILD/Testing/make-test.log.
#   run_ctest.sh JOBS BUILD [BUILD...]     (JOBS: tests at once in each build)
set -u
[ $# -ge 2 ] || { echo "usage: $0 JOBS BUILD [BUILD...]" >&2; exit 2; }
jobs=$1
shift
builds=("$@")

log_of() { echo "$1/Testing/make-test.log"; }

pids=()
for build in "${builds[@]}"; do
    mkdir -p "$build/Testing"
    (cd "$build" && exec ctest -j "$jobs" --output-on-failure) >"$(log_of "$build")" 2>&1 &
    pids+=($!)
done

# "done/total" of a build so far, from CTest's result lines ("  12/635 Test  #7: ...").
tests_done() {
    awk '/^ *[0-9]+\/[0-9]+ Test +#/ { split($1, n, "/"); d++; t = n[2] }
         END { printf "%d/%s", d, (t ? t : "?") }' "$(log_of "$1")"
}

if [ -t 1 ]; then
    while :; do
        running=0
        for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && running=1; done
        line="Testing:"
        for build in "${builds[@]}"; do line+="  $build/ $(tests_done "$build")"; done
        printf '\r%s\033[K' "$line"
        [ $running = 1 ] || break
        sleep 1
    done
    echo
fi

status=0
for i in "${!builds[@]}"; do
    build=${builds[$i]}
    wait "${pids[$i]}"
    result=$?
    echo "Tested $build/"
    # A failed test's result line, then its output up to the next line of CTest's own; then
    # the summary from "N% tests passed" on. The dots that pad a name to the longest one are
    # dropped.
    awk '
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / || /^ +Start +[0-9]+: / {
            failing = $0 !~ /Passed|Start/
            if (failing) { sub(/ \.\.\.+/, " "); print }
            next
        }
        /^[0-9]+% tests passed/ { summary = 1 }
        summary || failing { sub(/ \.\.\.+/, " "); print }
    ' "$(log_of "$build")"
    if [ "$result" != 0 ]; then
        echo "CTest's whole output: $(log_of "$build")"
        status=1
    fi
done
exit "$status"
