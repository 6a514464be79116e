#!/usr/bin/env bash
# Runs a cross-built Windows program under wine64 in the given wine prefix, with a home folder
# of its own beside the prefix, so that wine writes nothing into the real home folder. The
# prefix is made on first use (about 10 s), once however many programs start at the same time.
#
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
#   wine-run.sh PREFIX --start-server    makes the prefix and keeps its wine server running
#   wine-run.sh PREFIX --stop-server     ends the prefix's wine server and all it runs
#
# A wine server ends a few seconds after its last program; a program starting just then can
# find it gone ("recvmsg: Connection reset by peer"). A run of many programs one after another
# (the tests) keeps the server running from start to end instead.
#
# HOOFSTORM_WINE_PREFIX, where set, wins over PREFIX (make test-windows runs everything in a
# scratch folder).
set -eu
prefix=$(realpath -m "${HOOFSTORM_WINE_PREFIX:-$1}")
shift
mkdir -p "$prefix-home"
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}
export HOME=$prefix-home XDG_CONFIG_HOME=$prefix-home/.config
export XDG_DATA_HOME=$prefix-home/.local/share XDG_CACHE_HOME=$prefix-home/.cache
wine=/usr/lib/wine/wine64
if [ "$1" = --stop-server ]; then
  [ -d "$prefix" ] && exec wineserver -k
  exit 0
fi
if [ ! -f "$prefix/system.reg" ]; then
  # wineboot's own lines go to a log beside the prefix, shown when the prefix cannot be made
  if ! (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      "$wine" wineboot -i && wineserver -w
    fi
  ) 9>"$prefix.lock" >"$prefix-boot.log" 2>&1; then
    echo "wine-run.sh: cannot make the wine prefix $prefix; wineboot said:" >&2
    cat "$prefix-boot.log" >&2
    exit 1
  fi
fi
if [ "$1" = --start-server ]; then
  wineserver -p || true  # one already running keeps its own persistence
  exit 0
fi
exec "$wine" "$@"
