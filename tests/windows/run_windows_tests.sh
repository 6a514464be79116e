#!/bin/bash
# One run of the Windows build's tests under wine64 and Xvfb, everything in one scratch folder,
# in wine prefixes with homes of their own: the unit tests through CTest in one while the zip's
# contents are checked and the window game (the zip unpacked) and then the installer are tested
# in another whose player has a name beyond any ANSI code page (the two sides mostly wait on
# wine, so side by side they take the time of the longer). The window tests' helpers are built
# once into WINDOWS_BUILD/window-helpers. The Linux runner plays back a game recorded on Windows. The unit
# tests' output is kept in LOG and shown at the end; the status is 1 when anything failed.
#   run_windows_tests.sh WINDOWS_BUILD LINUX_RUNNER JOBS LOG
set -u
[ $# -eq 4 ] || { echo "usage: $0 WINDOWS_BUILD LINUX_RUNNER JOBS LOG" >&2; exit 2; }
build=$(realpath "$1")
runner=$(realpath "$2")
jobs=$3
log=$4
tests=$(cd "$(dirname "$0")" && pwd)
wine=$tests/../../cmake/windows/wine-run.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/hoofstorm-windows.XXXXXX") || exit 1
# However the run ends (Ctrl-C or a kill too), the wine servers of its prefixes go with the
# scratch folder: a wine left without its folder spins on a core.
stop_wine() {
    local prefix
    for prefix in "$scratch/wine-tests" "$scratch/wine-player"; do
        [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
    done
    rm -rf "$scratch"
}
trap stop_wine EXIT
trap 'exit 130' INT TERM

(
    export HOOFSTORM_WINE_PREFIX="$scratch/wine-tests"
    "$wine" "$HOOFSTORM_WINE_PREFIX" --start-server ||
        { echo "FAIL: the unit tests' wine server did not start"; exit 1; }
    result=0
    (cd "$build" && TMPDIR="$scratch" ctest --output-on-failure -j "$jobs") || result=1
    "$wine" "$HOOFSTORM_WINE_PREFIX" --stop-server
    exit $result
) >"$log" 2>&1 &
unit_tests=$!

status=0
export HOOFSTORM_WINE_PREFIX="$scratch/wine-player" HOOFSTORM_BUILD_DIR="$build"
TMPDIR="$scratch" bash "$tests/package_test.sh" "$build" || status=1
[ $status != 0 ] || TMPDIR="$scratch" bash "$tests/window_test.sh" "$build" "$runner" || status=1
[ $status != 0 ] || TMPDIR="$scratch" bash "$tests/installer_test.sh" "$build" || status=1
"$wine" "$HOOFSTORM_WINE_PREFIX" --stop-server
wait $unit_tests || status=1
echo "The unit tests under wine (log: $log):"
cat "$log"
exit $status
