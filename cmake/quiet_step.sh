#!/bin/sh
# quiet_step.sh LOG COMMAND [ARG...]: runs the command with all it prints kept in LOG, and
# shows that only when the command fails (a build step that has nothing to say on success).
log=$1
shift
"$@" >"$log" 2>&1 && exit 0
status=$?
cat "$log" >&2
echo "(kept in $log)" >&2
exit "$status"
