#!/bin/bash
# Fetches one of Debian's source packages and unpacks it into DEST, without touching the
# machine's apt configuration: a sources list of our own (deb-src lines for the suites the
# machine's lists name) and apt's lists and cache in a scratch folder. Does nothing when DEST
# is there already.
#   fetch_debian_source.sh NAME VERSION DEST
set -euo pipefail
name=$1 version=$2 dest=$3
[ -d "$dest" ] && exit 0
work=$(mktemp -d "${TMPDIR:-/tmp}/hoofstorm-debian-source.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The same archives as the machine's own lists, for sources.
for list in /etc/apt/sources.list.d/*.sources; do
    [ -e "$list" ] || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$list"
    echo
done >"$work/debian.sources"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$list" ] && sed -n 's/^deb /deb-src /p' "$list"
done >"$work/debian.list"
options=(-o Dir::Etc::SourceList="$work/debian.list" -o Dir::Etc::SourceParts="$work"
         -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache"
         -o APT::Sandbox::User=root)
mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
echo "Fetching Debian's source of $name $version (log: $work/apt.log)"
if ! { apt-get -q "${options[@]}" update && (cd "$work" && apt-get -q "${options[@]}" source \
        --download-only "$name=$version"); } >"$work/apt.log" 2>&1; then
    tail -n 20 "$work/apt.log"
    exit 1
fi
mkdir -p "$(dirname "$dest")"
(cd "$work" && dpkg-source --no-check -x ./*.dsc unpacked >>"$work/apt.log" 2>&1) ||
    { tail -n 20 "$work/apt.log"; exit 1; }
mv "$work/unpacked" "$dest"
