#!/bin/bash
# `make uninstall`: removes exactly the files the last `make install` put in place, as CMake's
# install manifest lists them, and the folders of Hoofstorm's own (named hoofstorm) that are
# left empty. Nothing else is touched: a save kept beside the installed pictures, or a file
# put there by hand, stays, and so does its folder.
#   uninstall.sh MANIFEST
set -u
[ $# -eq 1 ] || { echo "usage: $0 MANIFEST" >&2; exit 2; }
manifest=$1
[ -f "$manifest" ] || { echo "Nothing to uninstall: no $manifest (make install writes it)."; exit 0; }
status=0
removed=0
while IFS= read -r file || [ -n "$file" ]; do  # the manifest ends without a line break
    [ -n "$file" ] || continue
    if [ -e "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file" || { status=1; continue; }
        removed=$((removed + 1))
    fi
    folder=$(dirname -- "$file")
    while [ "$(basename -- "$folder")" != hoofstorm ] && [ "$folder" != / ] && [ "$folder" != . ]; do
        folder=$(dirname -- "$folder")
    done
    [ "$(basename -- "$folder")" = hoofstorm ] && rmdir -- "$folder" 2>/dev/null
done < "$manifest"
echo "Removed $removed installed files."
[ "$status" = 0 ] && rm -f -- "$manifest"
exit "$status"
