# The Windows build's own setup, before any target is made (cross-built with
# cmake/windows/mingw-w64-x86_64.cmake; see docs/windows.md).

# Every program is one static executable: no DLL to ship beside it, to lose or to find a wrong
# version of. SDL2 and libpng are zlib- and libpng-licensed, so this is allowed; their licence
# texts go into the zip and the install.
add_link_options(-static -static-libgcc -static-libstdc++)
set(ZLIB_USE_STATIC_LIBS ON)
# Windows headers without the min and max macros and the rarely used parts.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE)
# The programs the build runs (the picture builder) and the tests run under wine, in a wine
# prefix and a home folder of the build's own: nothing is written to the real home folder.
set(HOOFSTORM_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "The wine prefix of this build")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/windows/wine-run.sh
    ${HOOFSTORM_WINE_PREFIX})

# The icon of the programs and the installer, drawn with the other icons, and the installer's
# picture.
set(HOOFSTORM_ICO ${CMAKE_BINARY_DIR}/play/icons/hoofstorm.ico)
set(HOOFSTORM_INSTALLER_PICTURE ${CMAKE_BINARY_DIR}/play/installer.bmp)

set(HOOFSTORM_BENCH OFF CACHE BOOL "" FORCE)
set(HOOFSTORM_WEB OFF CACHE BOOL "" FORCE)
set(HOOFSTORM_FUZZ OFF CACHE BOOL "" FORCE)
set(HOOFSTORM_SANITIZE OFF CACHE BOOL "" FORCE)

# The static SDL2 stands in for the shared one the Linux build links.
find_package(SDL2 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2-static)
endif()

# GoogleTest from the sources Debian's libgtest-dev ships, cross-built with the rest.
if(HOOFSTORM_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # (its own build names the targets GTest::gtest and GTest::gtest_main already)
endif()
