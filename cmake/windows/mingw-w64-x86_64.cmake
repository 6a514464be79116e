# Cross-building for 64-bit Windows with Debian's MinGW-w64 toolchain. The -posix compilers by
# name: the win32 thread model that the plain names may pick has no std::thread or std::mutex.
# HOOFSTORM_WINDOWS_LIBRARIES is the private root that cmake/windows/build-libraries.sh fills
# with SDL2 and libpng (zlib comes from Debian's libz-mingw-w64-dev).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

set(HOOFSTORM_WINDOWS_LIBRARIES "" CACHE PATH "The cross-built SDL2 and libpng")
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${HOOFSTORM_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest and gtest_discover_tests run the test programs under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
