# The browser page from the native build: Emscripten builds it in its own folder
# (HOOFSTORM_WEB_DIR) from the images.dat drawn here, beside the native targets. With tests on,
# the browser tests join CTest as web.* with playwright-core from HOOFSTORM_WEB_TEST_PACKAGES.
find_program(EMCMAKE emcmake)
if(NOT EMCMAKE)
  message(FATAL_ERROR "HOOFSTORM_WEB needs Emscripten's emcmake (Debian's package emscripten)")
endif()

# Debian's Emscripten runs its JavaScript tools with the node modules Debian installs there.
set(WEB_TOOL_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
if(CMAKE_GENERATOR MATCHES "Make")
  set(WEB_BUILD_TOOL $(MAKE))  # shares this build's job slots
  set(WEB_SITE_TARGET hoofstorm-web-files)
else()
  set(WEB_BUILD_TOOL ${CMAKE_COMMAND} --build .)
  set(WEB_SITE_TARGET --target hoofstorm-web-files)
endif()

# As quiet as this build: progress lines only where this build shows them.
set(WEB_QUIET_OPTIONS --log-level=WARNING)
foreach(setting CMAKE_RULE_MESSAGES CMAKE_TARGET_MESSAGES)
  if(DEFINED ${setting})
    list(APPEND WEB_QUIET_OPTIONS -D${setting}=${${setting}})
  endif()
endforeach()

include(ExternalProject)
ExternalProject_Add(web
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${HOOFSTORM_WEB_DIR}
  # The configure step's own lines go to a log, shown only when it fails (ExternalProject's
  # LOG_CONFIGURE says "succeeded" in a line of its own every time).
  CONFIGURE_COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/quiet_step.sh <BINARY_DIR>-configure.log
    ${WEB_TOOL_ENV} ${EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
    -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release -DHOOFSTORM_IMAGES_DAT=${IMAGES_DAT}
    -DHOOFSTORM_ICON_DIR=${PLAY_DIR}/icons
    -DHOOFSTORM_TESTS=${HOOFSTORM_TESTS} -DHOOFSTORM_ZLIB_SOURCE=${HOOFSTORM_ZLIB_SOURCE}
    ${WEB_QUIET_OPTIONS}
  BUILD_COMMAND ${WEB_TOOL_ENV} ${WEB_BUILD_TOOL}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS images)
# With tests on, the page as it ships (site/) is built by the target web-site only.
if(HOOFSTORM_TESTS)
  ExternalProject_Add_Step(web site
    COMMAND ${WEB_TOOL_ENV} ${WEB_BUILD_TOOL} ${WEB_SITE_TARGET}
    WORKING_DIRECTORY ${HOOFSTORM_WEB_DIR}
    DEPENDEES build
    ALWAYS ON
    EXCLUDE_FROM_MAIN ON)
  ExternalProject_Add_StepTargets(web site)
endif()

if(HOOFSTORM_TESTS)
  find_program(NODE node REQUIRED)
  find_program(CHROMIUM NAMES chromium chromium-browser REQUIRED)
  # playwright-core is fetched before the build (make deps-test), never during it.
  set(HOOFSTORM_WEB_TEST_PACKAGES ${CMAKE_SOURCE_DIR}/build-node/node_modules CACHE PATH
      "node_modules holding playwright-core for the browser tests")
  if(NOT EXISTS ${HOOFSTORM_WEB_TEST_PACKAGES}/playwright-core)
    message(FATAL_ERROR "The browser tests need playwright-core in ${HOOFSTORM_WEB_TEST_PACKAGES}: "
      "`make deps-test` fetches it from npm (npm ci --prefix build-node, as "
      "tests/web/package-lock.json pins it).")
  endif()

  # What the tests are told: where the packages, the test page, the runner, images.dat and
  # Chromium are.
  set(WEB_TEST_ENVIRONMENT
    NODE_PATH=${HOOFSTORM_WEB_TEST_PACKAGES}
    HOOFSTORM_WEB_PAGE=${HOOFSTORM_WEB_DIR}/test
    HOOFSTORM_HEADLESS_EXE=$<TARGET_FILE:hoofstorm-headless>
    HOOFSTORM_IMAGES_DAT=${IMAGES_DAT}
    HOOFSTORM_CHROMIUM=${CHROMIUM}
    HOOFSTORM_CMAKE=${CMAKE_COMMAND}
    HOOFSTORM_SOURCE_DIR=${CMAKE_SOURCE_DIR})
  # The site's server (make serve-web) and the headers and copies it sends.
  add_test(NAME web.serve_site
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/web/serve_site_test.py ${CMAKE_SOURCE_DIR})
  file(GLOB WEB_TEST_SCRIPTS CONFIGURE_DEPENDS tests/web/*_test.js)
  foreach(script ${WEB_TEST_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    string(REGEX REPLACE "_test$" "" name ${name})
    add_test(NAME web.${name} COMMAND ${NODE} ${script})
    set_tests_properties(web.${name} PROPERTIES TIMEOUT 240 COST 30
      ENVIRONMENT "${WEB_TEST_ENVIRONMENT}")
  endforeach()
endif()
