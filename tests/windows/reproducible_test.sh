#!/bin/bash
# Two builds of one commit in two folders of different names and depths, each from its own
# clone and from nothing (the Windows libraries fetched and built again in each), give the same
# bytes: the three Windows programs as shipped, the zip, the installer, the source zip, and the
# Debian package. What differs is named, file by file.
#   reproducible_test.sh SOURCE_TREE JOBS
# The commit built is SOURCE_TREE's HEAD (changes not committed are not in it). The two builds
# run one after the other, each with JOBS jobs. (make test-reproducible; some minutes.)
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
[ $# -eq 2 ] || { echo "usage: $0 SOURCE_TREE JOBS" >&2; exit 2; }
TREE=$(realpath "$1")
JOBS=$2
COMMIT=$(git -C "$TREE" rev-parse HEAD) || fail "$TREE is not a git checkout"
[ -z "$(git -C "$TREE" status --porcelain --untracked-files=no)" ] ||
    echo "note: $TREE has changes that are not committed; this builds commit $COMMIT without them"
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/hoofstorm-reproducible.XXXXXX") || fail "no scratch folder"
trap 'rm -rf "$SCRATCH"' EXIT
FIRST="$SCRATCH/a/hoofstorm"
SECOND="$SCRATCH/second-build/one/level/deeper/hoofstorm"

# build FOLDER N: a clone of the commit, built for Windows and as a Debian package. The time the
# builds stamp into their files comes from the commit (the Makefile sets SOURCE_DATE_EPOCH);
# the caller's own is dropped, as is TZ, so that the two builds could not agree by chance.
build() {
    local folder=$1 log="$SCRATCH/build-$2.log"
    mkdir -p "$(dirname "$folder")"
    git clone -q --no-hardlinks "$TREE" "$folder" && git -C "$folder" checkout -q --detach "$COMMIT" ||
        fail "cannot clone $TREE into $folder"
    echo "building $COMMIT in $folder (log: $log)"
    ( cd "$folder" && env -u SOURCE_DATE_EPOCH -u TZ make windows JOBS="$JOBS" &&
      env -u SOURCE_DATE_EPOCH -u TZ make package JOBS="$JOBS" ) >"$log" 2>&1 ||
        { tail -n 30 "$log"; fail "the build in $folder failed"; }
}
build "$FIRST" 1
# The second build a second later at the least: a time stamp from the clock would show.
sleep 1
build "$SECOND" 2

# What each build shipped, by its name in the build.
shipped() {
    (cd "$1" && ls build-windows/stage/zip/hoofstorm-*/*.exe build-windows/hoofstorm-*-windows-x64.zip \
        build-windows/hoofstorm-*-setup-x64.exe build-windows/hoofstorm-*-source.zip \
        build-package/hoofstorm_*.deb)
}
FILES=$(shipped "$FIRST")
[ "$(shipped "$SECOND")" = "$FILES" ] || fail "the builds made different files: $(shipped "$SECOND" | tr '\n' ' ')"
[ "$(wc -l <<<"$FILES")" = 7 ] || fail "not every file was made: $(tr '\n' ' ' <<<"$FILES")"

# explain FILE: where two copies of FILE differ, as far as can be told.
explain() {
    local a="$FIRST/$1" b="$SECOND/$1"
    cmp "$a" "$b" | head -n1
    case $1 in
        *.exe)
            diff <(x86_64-w64-mingw32-objdump -x "$a" | sed 1,2d) \
                 <(x86_64-w64-mingw32-objdump -x "$b" | sed 1,2d) | head -n 20 ;;
        *.zip)
            diff <(zipinfo -v "$a" | sed 1,2d) <(zipinfo -v "$b" | sed 1,2d) | head -n 20 ;;
        *.deb)
            mkdir -p "$SCRATCH/deb-a" "$SCRATCH/deb-b"
            dpkg-deb -R "$a" "$SCRATCH/deb-a" && dpkg-deb -R "$b" "$SCRATCH/deb-b" &&
                diff -r "$SCRATCH/deb-a" "$SCRATCH/deb-b" | head -n 20
            diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") | head -n 20 ;;
    esac
}

differ=0
while read -r file; do
    if cmp -s "$FIRST/$file" "$SECOND/$file"; then
        echo "same: $file"
    else
        echo "DIFFERS: $file"
        explain "$file"
        differ=$((differ + 1))
    fi
done <<<"$FILES"
[ "$differ" = 0 ] || fail "$differ of the 7 files differ between the two builds"
echo "PASS: two builds of $COMMIT in two folders made the same 7 files, byte for byte"
