# The browser page, configured with Emscripten's toolchain (the native build drives this, see
# HOOFSTORM_WEB): the game on the web backend as hoofstorm.js and hoofstorm.wasm beside
# index.html, its scripts, images.dat, the icons, the manifest and the service worker in site/,
# and with tests on, the same page with the test hooks in test/.
set(HOOFSTORM_IMAGES_DAT "" CACHE FILEPATH "images.dat as the native build drew it")
set(HOOFSTORM_ICON_DIR "" CACHE PATH "the game's icons, as the native build drew them")
foreach(file HOOFSTORM_IMAGES_DAT HOOFSTORM_ICON_DIR)
  if(NOT EXISTS "${${file}}")
    message(FATAL_ERROR "${file} must name what the native build made")
  endif()
endforeach()

set(HOOFSTORM_ZLIB_SOURCE "" CACHE PATH "Debian's zlib source, unpacked (make deps-web fetches it)")
if(NOT EXISTS "${HOOFSTORM_ZLIB_SOURCE}/deflate.c")
  message(FATAL_ERROR "HOOFSTORM_ZLIB_SOURCE must name Debian's zlib source (make deps-web)")
endif()

# zlib for the replays, from Debian's own source: only what deflate and inflate need.
enable_language(C)
set(ZLIB_PARTS adler32 crc32 deflate inflate inffast inftrees trees zutil)
list(TRANSFORM ZLIB_PARTS PREPEND ${HOOFSTORM_ZLIB_SOURCE}/)
list(TRANSFORM ZLIB_PARTS APPEND .c)
add_library(web_zlib STATIC ${ZLIB_PARTS})
target_include_directories(web_zlib PUBLIC ${HOOFSTORM_ZLIB_SOURCE})
target_compile_options(web_zlib PRIVATE -O2)

# The machine model, replays and the host's folders, without the PNG writer and the window's
# command line. No signal ends a page: web_replay_signals.cpp stands in for replay_signals.cpp.
file(GLOB WEB_CORE_SOURCES CONFIGURE_DEPENDS src/platform/machine/*.cpp src/platform/host/*.cpp
  src/platform/controller/*.cpp src/platform/replay/*.cpp)
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX "/(png_file|command_line|options|replay_signals)\\.cpp$")
pick_host_sources(WEB_CORE_SOURCES)
file(GLOB_RECURSE WEB_GAME_SOURCES CONFIGURE_DEPENDS
  src/common/*.cpp src/gfx/*.cpp src/input/*.cpp src/levels/*.cpp src/shell/*.cpp)
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)

# -O2: the page comes out about as small and as fast as with -O3, and a third quicker to build.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-fno-rtti -fexceptions)
add_library(web_game STATIC ${WEB_CORE_SOURCES} ${WEB_GAME_SOURCES})
# Compiled a batch of files at a time, as the native build does (CMakeLists.txt).
include(cmake/unity_apart.cmake)
set_target_properties(web_game PROPERTIES UNITY_BUILD ON)
set_source_files_properties(${UNITY_APART} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_include_directories(web_game PUBLIC src)
target_link_libraries(web_game PUBLIC web_zlib)
target_compile_definitions(web_game PRIVATE HOOFSTORM_VERSION="${PROJECT_VERSION}")
# Compiled once for both pages.
add_library(web_backend OBJECT ${WEB_BACKEND_SOURCES})
set_target_properties(web_backend PROPERTIES UNITY_BUILD ON)
target_link_libraries(web_backend PUBLIC web_game)
target_compile_definitions(web_backend PRIVATE HOOFSTORM_VERSION="${PROJECT_VERSION}")

# The game's blocking loops yield to the browser through Asyncify. The page fetches the files
# and starts the program; the runtime stays for the callbacks of the page.
# web_waits.js, the game's sleeps and the display's refreshes, goes into hoofstorm.js.
set(WEB_WAITS_JS ${CMAKE_SOURCE_DIR}/src/platform/web/web_waits.js)
set(WEB_LINK_OPTIONS
  -fexceptions
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sDISABLE_DEPRECATED_FIND_EVENT_TARGET_BEHAVIOR=1
  -sINITIAL_MEMORY=16MB -sTOTAL_STACK=1MB
  --pre-js ${WEB_WAITS_JS}
  -lidbfs.js)

# Each file and the name the page knows it by.
set(WEB_SOURCE ${CMAKE_SOURCE_DIR}/src/platform/web)
set(WEB_ICONS ${HOOFSTORM_ICON_DIR})
set(WEB_PAGE_FILES
  ${WEB_SOURCE}/index.html index.html
  ${WEB_SOURCE}/layout.js layout.js
  ${WEB_SOURCE}/touch.js touch.js
  ${WEB_SOURCE}/touch.css touch.css
  ${WEB_SOURCE}/replays.js replays.js
  ${WEB_SOURCE}/watch.js watch.js
  ${WEB_SOURCE}/library.js library.js
  ${WEB_SOURCE}/notices.js notices.js
  ${WEB_SOURCE}/updates.js updates.js
  ${WEB_SOURCE}/manifest.webmanifest manifest.webmanifest
  ${HOOFSTORM_IMAGES_DAT} images.dat
  ${WEB_ICONS}/hoofstorm-32.png favicon.png
  ${WEB_ICONS}/hoofstorm-192.png icon-192.png
  ${WEB_ICONS}/hoofstorm-512.png icon-512.png
  ${WEB_ICONS}/hoofstorm-maskable-512.png icon-maskable-512.png)

# A copy of each file squeezed for servers that send precompressed files as they are
# (gzip_static, brotli_static and the like): NAME.gz and NAME.br beside NAME.
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
if(NOT BROTLI)
  message(FATAL_ERROR "the page's .br copies need brotli (Debian's package brotli)")
endif()
function(add_compressed_copies output_list)
  set(outputs "")
  foreach(file ${ARGN})
    add_custom_command(OUTPUT ${file}.gz ${file}.br
      COMMAND ${GZIP} -9 -n -k -f ${file}
      COMMAND ${BROTLI} -q 11 -k -f ${file}
      DEPENDS ${file})
    list(APPEND outputs ${file}.gz ${file}.br)
  endforeach()
  set(${output_list} ${outputs} PARENT_SCOPE)
endfunction()

# One page in `folder`, holding the page's files and nothing else: the program, linked from
# the game, the backend and the further sources given; the files above; the service worker
# that keeps them all for playing offline. COMPRESSED: with the squeezed copies as well.
# ON_REQUEST: built only when its target TARGET-files is asked for.
function(add_web_page target folder)
  cmake_parse_arguments(PARSE_ARGV 2 page "COMPRESSED;ON_REQUEST" "" "")
  if(page_ON_REQUEST)
    set(program_in_all EXCLUDE_FROM_ALL)
    set(files_in_all "")
  else()
    set(program_in_all "")
    set(files_in_all ALL)
  endif()
  add_executable(${target} ${program_in_all} ${page_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE web_backend web_game)
  target_link_options(${target} PRIVATE ${WEB_LINK_OPTIONS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME hoofstorm SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${folder} LINK_DEPENDS ${WEB_WAITS_JS})
  set(copies "")
  set(names hoofstorm.js hoofstorm.wasm)
  set(files ${WEB_PAGE_FILES})
  while(files)
    list(POP_FRONT files file name)
    add_custom_command(OUTPUT ${folder}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${name}
      DEPENDS ${file})
    list(APPEND copies ${folder}/${name})
    list(APPEND names ${name})
  endwhile()
  string(REPLACE ";" "," name_list "${names}")
  add_custom_command(OUTPUT ${folder}/sw.js
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${WEB_SOURCE}/service_worker.js.in
            -DOUTPUT=${folder}/sw.js -DFOLDER=${folder} -DFILES=${name_list}
            -P ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
    DEPENDS ${copies} ${target} ${WEB_SOURCE}/service_worker.js.in
            ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
    COMMENT "The service worker for ${folder}")
  set(everything ${copies} ${folder}/sw.js)
  if(page_COMPRESSED)
    # PNG files are compressed already: squeezed again they only grow.
    list(FILTER names EXCLUDE REGEX "\\.png$")
    list(TRANSFORM names PREPEND ${folder}/)
    add_compressed_copies(squeezed ${names} ${folder}/sw.js)
    list(APPEND everything ${squeezed})
  endif()
  add_custom_target(${target}-files ${files_in_all} DEPENDS ${everything})
endfunction()

# The page as it ships, in site/ (the folder to copy to a web host), and with tests on, the
# same page with the test hooks in test/. The tests use only the second: in a test build the
# first is built on request (make bench, whose page benchmark compares the two).
if(HOOFSTORM_TESTS)
  set(SITE_ON_REQUEST ON_REQUEST)
endif()
add_web_page(hoofstorm-web ${CMAKE_BINARY_DIR}/site COMPRESSED ${SITE_ON_REQUEST})
if(HOOFSTORM_TESTS)
  file(GLOB WEB_TEST_HOOK_SOURCES CONFIGURE_DEPENDS tests/web/hooks/*.cpp)
  add_web_page(hoofstorm-web-test ${CMAKE_BINARY_DIR}/test ${WEB_TEST_HOOK_SOURCES})
endif()
