# The browser page, configured with Emscripten's toolchain (the native build drives this, see
# HOOFSTORM_WEB): the game on the web backend as hoofstorm.js and hoofstorm.wasm beside
# index.html, images.dat and the icon in this build folder, and with tests on, the same page
# with the test hooks in test/.
set(HOOFSTORM_IMAGES_DAT "" CACHE FILEPATH "images.dat as the native build drew it")
set(HOOFSTORM_FAVICON "" CACHE FILEPATH "the game's icon at 32 x 32, as the native build drew it")
foreach(file HOOFSTORM_IMAGES_DAT HOOFSTORM_FAVICON)
  if(NOT EXISTS "${${file}}")
    message(FATAL_ERROR "${file} must name a file the native build made")
  endif()
endforeach()

# The machine model and the host's folders, without the PNG writer and the window's command
# line. The page neither records nor plays back: nothing installs the machine's answer hooks.
file(GLOB WEB_CORE_SOURCES CONFIGURE_DEPENDS src/platform/machine/*.cpp src/platform/host/*.cpp)
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX "/(png_file|command_line|options)\\.cpp$")
file(GLOB_RECURSE WEB_GAME_SOURCES CONFIGURE_DEPENDS
  src/common/*.cpp src/gfx/*.cpp src/input/*.cpp src/levels/*.cpp src/shell/*.cpp)
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)

# -O2: the page comes out about as small and as fast as with -O3, and a third quicker to build.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-fno-rtti)
add_library(web_game STATIC ${WEB_CORE_SOURCES} ${WEB_GAME_SOURCES})
target_include_directories(web_game PUBLIC src)
# Compiled once for both pages.
add_library(web_backend OBJECT ${WEB_BACKEND_SOURCES})
target_link_libraries(web_backend PUBLIC web_game)

# The game's blocking loops yield to the browser through Asyncify. The page fetches the files
# and starts the program; the runtime stays for the callbacks of the page.
set(WEB_LINK_OPTIONS
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sDISABLE_DEPRECATED_FIND_EVENT_TARGET_BEHAVIOR=1
  -sINITIAL_MEMORY=16MB -sTOTAL_STACK=1MB
  -lidbfs.js)

# Each file and the name the page knows it by.
set(WEB_PAGE_FILES
  ${CMAKE_SOURCE_DIR}/src/platform/web/index.html index.html
  ${CMAKE_SOURCE_DIR}/src/platform/web/touch.js touch.js
  ${CMAKE_SOURCE_DIR}/src/platform/web/touch.css touch.css
  ${HOOFSTORM_IMAGES_DAT} images.dat
  ${HOOFSTORM_FAVICON} favicon.png)

# One page in `folder`: the program, linked from the game, the backend and the further sources
# given, and the page's files.
function(add_web_page target folder)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE web_backend web_game)
  target_link_options(${target} PRIVATE ${WEB_LINK_OPTIONS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME hoofstorm SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${folder})
  set(copies "")
  set(files ${WEB_PAGE_FILES})
  while(files)
    list(POP_FRONT files file name)
    add_custom_command(OUTPUT ${folder}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${name}
      DEPENDS ${file})
    list(APPEND copies ${folder}/${name})
  endwhile()
  add_custom_target(${target}-files ALL DEPENDS ${copies})
endfunction()

add_web_page(hoofstorm-web ${CMAKE_BINARY_DIR})
if(HOOFSTORM_TESTS)
  file(GLOB WEB_TEST_HOOK_SOURCES CONFIGURE_DEPENDS tests/web/hooks/*.cpp)
  add_web_page(hoofstorm-web-test ${CMAKE_BINARY_DIR}/test ${WEB_TEST_HOOK_SOURCES})
endif()
