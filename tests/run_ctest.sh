#!/bin/bash
# Runs one build's tests for `make test` and shows what a developer needs of them: on a
# terminal CTest's one progress line, elsewhere (a pipe, a log, CI) nothing while they run;
# then every failure in full and the summary. CTest's whole output is kept in
# BUILD/Testing/make-test.log either way.
#   run_ctest.sh BUILD JOBS
set -u
[ $# -eq 2 ] || { echo "usage: $0 BUILD JOBS" >&2; exit 2; }
build=$1
jobs=$2
log="$build/Testing/make-test.log"
mkdir -p "$build/Testing"

if [ -t 1 ]; then
    (cd "$build" && ctest -j "$jobs" --progress --output-on-failure) | tee "$log"
    exit "${PIPESTATUS[0]}"
fi

(cd "$build" && ctest -j "$jobs" --output-on-failure) >"$log" 2>&1
status=$?
# A failed test's result line, then its output up to the next line of CTest's own; then the
# summary from "N% tests passed" on. The dots that pad a name to the longest one are dropped.
awk '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / || /^ +Start +[0-9]+: / {
        failing = $0 !~ /Passed|Start/
        if (failing) { sub(/ \.{3,}/, " "); print }
        next
    }
    /^[0-9]+% tests passed/ { summary = 1 }
    summary || failing { sub(/ \.{3,}/, " "); print }
' "$log"
[ "$status" = 0 ] || echo "CTest's whole output: $log"
exit "$status"
