#!/bin/bash
# Runs some of the tests of one or more builds again and again, to show that they never fail
# without a fault: each round runs the chosen tests of every build at the same time, as make
# test does, and with LOAD=1 a second copy of the same round beside it (a second load of the
# same size on the same processors). Every failure is counted by test, and the whole output of
# a round with a failure is kept in BUILD/Testing/repeat/. Ends with status 1 when any test
# failed once.
#   repeat_tests.sh ROUNDS REGEX JOBS LOAD BUILD [BUILD...]
# (REGEX: CTest's -R; JOBS: tests at once in each build; LOAD: 0 or 1)
set -u
[ $# -ge 5 ] || { echo "usage: $0 ROUNDS REGEX JOBS LOAD BUILD [BUILD...]" >&2; exit 2; }
rounds=$1 regex=$2 jobs=$3 load=$4
shift 4
builds=("$@")
copies=1
[ "$load" = 1 ] && copies=2

# The builds that hold a test of that name (the page's tests are in one build only).
chosen=()
for build in "${builds[@]}"; do
    [ -f "$build/CTestTestfile.cmake" ] || { echo "$build/ is not a built test folder" >&2; exit 2; }
    rm -rf "$build/Testing/repeat"
    (cd "$build" && ctest -N -R "$regex") | grep -q '^Total Tests: 0$' && continue
    chosen+=("$build")
    mkdir -p "$build/Testing/repeat"
done
[ ${#chosen[@]} -gt 0 ] || { echo "no test of ${builds[*]} matches '$regex'" >&2; exit 2; }
builds=("${chosen[@]}")

# One copy of one round in one build: CTest's output into its own file.
run_copy() {
    local build=$1 log=$2
    (cd "$build" && exec ctest -j "$jobs" --output-on-failure --no-label-summary -R "$regex") \
        >"$log" 2>&1
}

started=$SECONDS
runs=0
declare -A failures=()
for round in $(seq "$rounds"); do
    pids=() logs=()
    for build in "${builds[@]}"; do
        for copy in $(seq "$copies"); do
            log="$build/Testing/repeat/round-$round-copy-$copy.log"
            run_copy "$build" "$log" &
            pids+=($!)
            logs+=("$log")
        done
    done
    wait "${pids[@]}"
    failed_names=""
    for log in "${logs[@]}"; do
        runs=$((runs + 1))
        if grep -q '^100% tests passed' "$log"; then
            rm -f "$log"
            continue
        fi
        if ! grep -qE '^ *[0-9]+/[0-9]+ Test +#' "$log"; then
            # no test ran at all: a pattern that names none, or CTest itself in trouble
            key="${log%/Testing/*}: (no test ran: $(tail -n 1 "$log"))"
            failures[$key]=$((${failures[$key]:-0} + 1))
            failed_names+=" (none ran)"
            continue
        fi
        # the names of the tests that did not pass, from CTest's result lines
        while read -r name; do
            key="${log%/Testing/*}: $name"
            failures[$key]=$((${failures[$key]:-0} + 1))
            failed_names+=" $name"
        done < <(awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / && !/ Passed / { print $4 }' "$log")
    done
    printf 'round %d of %d: %s (%d s so far)\n' "$round" "$rounds" \
        "${failed_names:-every test passed}" $((SECONDS - started))
done

echo "$runs runs of '$regex' in ${builds[*]} ($copies of each round at once, up to $jobs tests at once in each), $((SECONDS - started)) s"
if [ ${#failures[@]} -eq 0 ]; then
    echo "no test failed"
    exit 0
fi
for key in "${!failures[@]}"; do echo "failed ${failures[$key]} times: $key"; done | sort
echo "the rounds' output: BUILD/Testing/repeat/"
exit 1
