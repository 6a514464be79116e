#!/bin/bash
# Runs the tests of one or more builds for `make test`, the builds at the same time (most
# window and browser tests spend their time waiting on the game's own real-time screens, so
# two suites side by side keep the processors busy), and shows what a developer needs of
# them: on a terminal one line counting the tests done, elsewhere (a pipe, a log, CI) nothing
# while they run; then for each build in turn every failure in full and the summary. CTest's
# whole output is kept in BUILD/Testing/make-test.log. Tests labelled `timing` (they count the
# frames the game presents in real time, and a machine busy with every other test at once can
# make them miss some) run after all the others, every build's at the same time again.
#   run_ctest.sh JOBS BUILD [BUILD...]     (JOBS: tests at once in each build)
set -u
[ $# -ge 2 ] || { echo "usage: $0 JOBS BUILD [BUILD...]" >&2; exit 2; }
jobs=$1
shift
builds=("$@")

log_of() { echo "$1/Testing/make-test.log"; }

# One part of a build's tests (LABELS: -LE or -L, without or with the `timing` label), added
# to the build's log.
run_part() {
    (cd "$1" && exec ctest -j "$jobs" --output-on-failure --no-label-summary "$2" '^timing$') \
        >>"$(log_of "$1")" 2>&1
}

# "done/total" of a build so far, from CTest's result lines ("  12/635 Test  #7: ..."), the
# totals of its two runs added up.
tests_done() {
    awk '/^Test project/ { run++ }
         /^ *[0-9]+\/[0-9]+ Test +#/ { split($1, n, "/"); d++; total[run] = n[2] }
         END { for (r in total) t += total[r]; printf "%d/%s", d, (t ? t : "?") }' "$(log_of "$1")"
}

progress_line() {
    local line="Testing:" build
    for build in "${builds[@]}"; do line+="  $build/ $(tests_done "$build")"; done
    printf '\r%s\033[K' "$line"
}

for build in "${builds[@]}"; do
    mkdir -p "$build/Testing"
    : >"$(log_of "$build")"
done
if [ -t 1 ]; then
    while :; do progress_line; sleep 1; done &
    progress=$!
fi
# Every build's tests but the timing ones at the same time; when all are done, every build's
# timing tests at the same time.
failed=()
for labels in -LE -L; do
    pids=()
    for build in "${builds[@]}"; do
        run_part "$build" "$labels" &
        pids+=($!)
    done
    for i in "${!builds[@]}"; do
        wait "${pids[$i]}" || failed[$i]=1
    done
done
if [ -t 1 ]; then
    kill "$progress"
    wait "$progress" 2>/dev/null
    progress_line
    echo
fi

status=0
for i in "${!builds[@]}"; do
    build=${builds[$i]}
    echo "Tested $build/"
    # A failed test's result line, then its output up to the next line of CTest's own; then
    # the summary from "N% tests passed" on, for each of the two runs. The dots that pad a
    # name to the longest one are dropped.
    awk '
        /^Test project/ { summary = 0; next }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / || /^ +Start +[0-9]+: / {
            failing = $0 !~ /Passed|Start/
            if (failing) { sub(/ \.\.\.+/, " "); print }
            next
        }
        /^[0-9]+% tests passed/ { summary = 1 }
        summary || failing { sub(/ \.\.\.+/, " "); print }
    ' "$(log_of "$build")"
    if [ -n "${failed[$i]:-}" ]; then
        echo "CTest's whole output: $(log_of "$build")"
        status=1
    fi
done
exit "$status"
