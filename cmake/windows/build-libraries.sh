#!/usr/bin/env bash
# Cross-builds the libraries Debian does not ship for MinGW (SDL2 and libpng) from Debian's own
# source packages, once: the result is kept under BUILD/libraries/KEY, named by the versions
# and the compiler, and a later run with the same key only prints its folder.
#
#   build-libraries.sh BUILD_FOLDER JOBS    prints the folder to give CMake as
#                                           HOOFSTORM_WINDOWS_LIBRARIES
#
# The source packages are fetched with a private copy of apt's lists: the machine's own apt
# configuration and lists are read, never changed. Both are linked statically into the game
# (see docs/windows.md), so only the static libraries are built, with their licences and
# Debian's record of every source file's copyright (for THIRD-PARTY.txt) and their versions
# (versions.txt). The build folder's path is mapped away in what they compile (__FILE__ in
# SDL's assertions), so that two builds in two folders give the same programs.
set -euo pipefail

build=$(realpath -m "$1")
jobs=${2:-4}
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/mingw-w64-x86_64.cmake

sdl_version=2.26.5+dfsg-1
png_version=1.6.39-2+deb12u5
compiler=$(x86_64-w64-mingw32-gcc-posix -dumpversion)
# (the last part names what the folder holds, so that a cached one from before is not taken)
key=sdl2-${sdl_version}_png-${png_version}_gcc-${compiler}_r2
root=$build/libraries/$key
if [ -f "$root/complete" ]; then echo "$root"; exit 0; fi

work=$build/libraries/work
log=$build/libraries/build.log
rm -rf "$work" "$root"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$root"
: >"$log"
say() { echo "$*" >&2; }
failed() {
  say "Building the Windows libraries failed; the end of $log:"
  tail -n 25 "$log" >&2
  exit 1
}
trap failed ERR

# The machine's deb sources again, as deb-src, in a file of our own.
sources=/etc/apt/sources.list.d/debian.sources
if [ -f "$sources" ]; then
  sed -E 's/^Types:.*/Types: deb-src/' "$sources" >"$work/apt/sources.sources"
  sourcelist="-o Dir::Etc::SourceList=- -o Dir::Etc::SourceParts=$work/apt/parts"
  mkdir -p "$work/apt/parts" && mv "$work/apt/sources.sources" "$work/apt/parts/"
else
  sed -nE 's/^deb (.*)/deb-src \1/p' /etc/apt/sources.list >"$work/apt/sources.list"
  sourcelist="-o Dir::Etc::SourceList=$work/apt/sources.list -o Dir::Etc::SourceParts=-"
fi
apt_private() {
  # shellcheck disable=SC2086
  apt-get $sourcelist -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" \
    -o APT::Sandbox::User=root "$@"
}
say "Fetching the sources of SDL2 $sdl_version and libpng $png_version from Debian (log: $log)"
apt_private update >>"$log" 2>&1
(cd "$work" && apt_private source --download-only "libsdl2=$sdl_version" "libpng1.6=$png_version") \
  >>"$log" 2>&1
(cd "$work" && dpkg-source --no-check -x libsdl2_"${sdl_version}".dsc sdl2 &&
  dpkg-source --no-check -x libpng1.6_"${png_version}".dsc png) >>"$log" 2>&1

mingw_zlib=/usr/x86_64-w64-mingw32/lib/libz.a
common=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$root" -DHOOFSTORM_WINDOWS_LIBRARIES="$root"
        -DCMAKE_C_FLAGS="-ffile-prefix-map=$work=/build")

say "Cross-building libpng"
cmake -S "$work/png" -B "$work/png-build" "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
  -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$mingw_zlib" \
  -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include >>"$log" 2>&1
cmake --build "$work/png-build" -j "$jobs" >>"$log" 2>&1
cmake --install "$work/png-build" >>"$log" 2>&1
install -D -m 644 "$work/png/LICENSE" "$root/share/licenses/libpng/LICENSE"
install -D -m 644 "$work/png/debian/copyright" "$root/share/licenses/libpng/copyright"

say "Cross-building SDL2 (a few minutes the first time)"
cmake -S "$work/sdl2" -B "$work/sdl2-build" "${common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF >>"$log" 2>&1
cmake --build "$work/sdl2-build" -j "$jobs" >>"$log" 2>&1
cmake --install "$work/sdl2-build" >>"$log" 2>&1
install -D -m 644 "$work/sdl2/debian/copyright" "$root/share/licenses/SDL2/copyright"
printf 'SDL2 %s\nlibpng %s\n' "$sdl_version" "$png_version" >"$root/versions.txt"

rm -rf "$work"
touch "$root/complete"
echo "$root"
