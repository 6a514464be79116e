#!/bin/bash
# The Windows zip as a packager checks it before shipping it, and the programs in it: every
# file in its place (portable.txt among them, which makes the unpacked folder portable), the
# texts with Windows line ends throughout, THIRD-PARTY.txt naming every library linked in with
# its licence, README.txt telling the controls, the replays and where the files go (in the
# same words as docs/windows.md), the source zip of the same commit beside it, and each
# program with its icon, manifest and version information.
#   package_test.sh WINDOWS_BUILD
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
[ $# -eq 1 ] || { echo "usage: $0 WINDOWS_BUILD" >&2; exit 2; }
BUILD=$(realpath "$1")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/wine_lib.sh"
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/hoofstorm-package.XXXXXX") || fail "no scratch folder"
trap 'rm -rf "$SCRATCH"' EXIT

ZIP=$(ls "$BUILD"/hoofstorm-*-windows-x64.zip 2>/dev/null | head -n1)
[ -n "$ZIP" ] || fail "no zip in $BUILD (make windows makes it)"
NAME=$(basename "$ZIP" -windows-x64.zip)
python3 -m zipfile -e "$ZIP" "$SCRATCH" || fail "cannot unpack $ZIP"
UNPACKED="$SCRATCH/$NAME"
listed=$(cd "$UNPACKED" && ls | tr '\n' ' ')
[ "$listed" = "LICENSE.txt README.txt THIRD-PARTY.txt hoofstorm-headless.exe hoofstorm-pics.exe hoofstorm.exe hoofstorm.ico images.dat portable.txt " ] ||
    fail "the zip holds $listed"
cmp -s "$UNPACKED/images.dat" "$BUILD/play/images.dat" || fail "the zip's images.dat is not the build's"

for text in "$UNPACKED"/*.txt; do
    crlf_only "$text" || fail "$(basename "$text") does not end every line with CR LF"
    iconv -f UTF-8 -t UTF-8 "$text" >/dev/null 2>&1 || fail "$(basename "$text") is not UTF-8"
done
tr -d '\r' <"$UNPACKED/README.txt" >"$SCRATCH/README"
tr -d '\r' <"$UNPACKED/THIRD-PARTY.txt" >"$SCRATCH/THIRD-PARTY"

# Every library linked into the programs, with its licence's own words.
for notice in "SDL2 2.26.5" "Sam Lantinga" "libpng 1.6.39" "PNG Reference Library License version 2" \
              "zlib 1.2.13" "Jean-loup Gailly and Mark Adler" "mingw-w64 runtime" \
              "mingw-w64-libraries/winpthreads" "Zope Public License" "GCC RUNTIME LIBRARY EXCEPTION" \
              "Version 3.1, 31 March 2009" "2. No Weakening of GCC Copyleft." \
              "GNU GENERAL PUBLIC LICENSE" "END OF TERMS AND CONDITIONS"; do
    grep -qF -- "$notice" "$SCRATCH/THIRD-PARTY" || fail "THIRD-PARTY.txt lacks '$notice'"
done
# What the programs were linked with, found in the zip's own programs.
for program in hoofstorm hoofstorm-pics hoofstorm-headless; do
    strings "$UNPACKED/$program.exe" | grep -q "libpng version 1.6.39" ||
        fail "$program.exe has no libpng 1.6.39 in it: THIRD-PARTY.txt names the wrong one"
done

# README.txt: every control, the replays, where the files go, where the source is.
one_line() { tr -d '\r' | tr '\n' ' ' | tr -s ' '; }
readme=$(one_line <"$SCRATCH/README")
for words in "right button" "Escape" "Q " "typing" "any key" "F12" "Alt+Enter" \
             "Watch the last run" "Watch the best run" "--replay last" "--list-replays" \
             "%APPDATA%\\Hoofstorm" "portable.txt" "--save-dir" "hoofstorm.ini" \
             "$NAME-source.zip" "GNU General Public License"; do
    grep -qF -- "$words" <<<"$readme" || fail "README.txt does not say '$words'"
done
# The commit the build was made from (a commit made since does not make the build wrong, only
# older: the next make windows makes it again).
built=$(head -n 1 "$BUILD/windows-texts/source-commit.txt" 2>/dev/null)
commit=${built%% *}
if ! [[ "$commit" =~ ^[0-9a-f]{40}$ ]] || ! git -C "$SOURCE" cat-file -e "$commit^{commit}" 2>/dev/null; then
    commit=$(git -C "$SOURCE" rev-parse HEAD 2>/dev/null)
    built=$commit
fi
head=$(git -C "$SOURCE" rev-parse HEAD 2>/dev/null)
[ "$commit" = "$head" ] || echo "note: this build is of commit $commit; HEAD is $head now"
[ -z "$commit" ] || grep -qF "commit $commit" <<<"$readme" || fail "README.txt does not name commit $commit"
# The rule of where files go, in the same words in README.txt and docs/windows.md.
rule=$(one_line <"$SOURCE/dist/windows/where-files-go.txt")
grep -qF -- "${rule% }" <<<"$readme" || fail "README.txt does not state the rule as written"
one_line <"$SOURCE/docs/windows.md" | grep -qF -- "${rule% }" ||
    fail "docs/windows.md does not state the rule in README.txt's words"
echo "zip: its files, CRLF texts, THIRD-PARTY.txt with every library, README.txt with controls, replays, files and source"

# The source of this build beside the zip, of this commit.
SOURCE_ZIP="$BUILD/$NAME-source.zip"
[ -s "$SOURCE_ZIP" ] || fail "no $NAME-source.zip beside the zip"
python3 -m zipfile -e "$SOURCE_ZIP" "$SCRATCH/source" || fail "cannot unpack the source zip"
for file in CMakeLists.txt Makefile COPYING src/shell/startup.cpp dist/windows/installer.nsi.in \
            source-commit.txt; do
    [ -f "$SCRATCH/source/$NAME-source/$file" ] || fail "the source zip has no $file"
done
[ -z "$commit" ] || grep -qF "$commit" "$SCRATCH/source/$NAME-source/source-commit.txt" ||
    fail "the source zip is not of commit $commit"
# Committed and clean: every file of the commit, as the commit holds it, and nothing else.
if [ -n "$commit" ] && [[ "$built" != *"not committed"* ]] &&
   { [ "$commit" != "$head" ] || [ -z "$(git -C "$SOURCE" status --porcelain --untracked-files=no)" ]; }; then
    python3 - "$SOURCE_ZIP" "$SOURCE" "$commit" "$NAME-source/" <<'PYTHON' || fail "the source zip is not commit $commit"
import subprocess, sys, zipfile
archive, tree, commit, prefix = sys.argv[1:]
files = subprocess.run(["git", "-C", tree, "ls-tree", "-r", "-z", "--name-only", commit],
                       capture_output=True, check=True).stdout.decode().split("\0")
files = {name for name in files if name}
packed = {}
with zipfile.ZipFile(archive) as source:
    for entry in source.infolist():
        name = entry.filename[len(prefix):]
        if not entry.is_dir() and name != "source-commit.txt":
            packed[name] = source.read(entry)
if set(packed) != files:
    sys.exit(f"files differ: {sorted(set(packed) ^ files)[:5]}")
for name, data in packed.items():
    if data != subprocess.run(["git", "-C", tree, "show", f"{commit}:{name}"],
                              capture_output=True, check=True).stdout:
        sys.exit(f"{name} differs")
PYTHON
fi
echo "source: $NAME-source.zip beside the zip, of commit ${commit:-(not a git checkout)}"

# Each program: the icon, a manifest that asks for no administrator, its version information.
for program in hoofstorm hoofstorm-pics hoofstorm-headless; do
    exe="$UNPACKED/$program.exe"
    x86_64-w64-mingw32-objdump -h "$exe" | grep -q " \.rsrc " || fail "$program.exe has no resources"
    grep -qaF 'requestedExecutionLevel level="asInvoker"' "$exe" || fail "$program.exe has no manifest"
    grep -qaF "<description>" "$exe" || fail "$program.exe's manifest has no description"
    for value in FileDescription ProductVersion OriginalFilename "$program.exe" Hoofstorm; do
        strings -el "$exe" | grep -qxF -- "$value" || fail "$program.exe's version information lacks $value"
    done
done
x86_64-w64-mingw32-objdump -p "$UNPACKED/hoofstorm-pics.exe" | grep -q "^Subsystem.*(Windows CUI)" ||
    fail "hoofstorm-pics.exe is not a console program"
echo "PASS: the zip, its texts and notices, the source beside it, every program's resources"
