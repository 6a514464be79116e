# The Windows programs' last touches, the zip and the installer (make windows), made the same
# byte for byte by every build of one source (docs/windows.md, "Reproducible builds").

# ---- the programs: icon, manifest and version information; the running game's mark ----
# Each program carries the game's icon, a manifest (no elevation asked, the Windows versions
# it knows, DPI awareness) and the version information Explorer shows.
set(WINDOWS_PROGRAM_DESCRIPTIONS
  "hoofstorm=Hoofstorm, a mouse shooting game"
  "hoofstorm-pics=Hoofstorm's picture tool: the pictures out of images.dat and back"
  "hoofstorm-headless=Hoofstorm in virtual time, from a script or a replay")
foreach(entry ${WINDOWS_PROGRAM_DESCRIPTIONS})
  string(REGEX MATCH "^[^=]+" PROGRAM_NAME ${entry})
  string(REGEX REPLACE "^[^=]+=" "" PROGRAM_DESCRIPTION ${entry})
  if(NOT TARGET ${PROGRAM_NAME})
    continue()
  endif()
  set(PROGRAM_MANIFEST ${GENERATED_DIR}/${PROGRAM_NAME}.manifest)
  configure_file(dist/windows/program.manifest.in ${PROGRAM_MANIFEST} @ONLY)
  configure_file(dist/windows/program.rc.in ${GENERATED_DIR}/${PROGRAM_NAME}.rc @ONLY)
  target_sources(${PROGRAM_NAME} PRIVATE ${GENERATED_DIR}/${PROGRAM_NAME}.rc)
  set_source_files_properties(${GENERATED_DIR}/${PROGRAM_NAME}.rc PROPERTIES
    OBJECT_DEPENDS "${HOOFSTORM_ICO};${PROGRAM_MANIFEST}")
  add_dependencies(${PROGRAM_NAME} images)
endforeach()

# The name of the mutex a running game holds, which the installer and the uninstaller look for.
set(HOOFSTORM_RUNNING_MUTEX "Hoofstorm.GameRunning")
if(HOOFSTORM_WINDOW)
  # The GUI subsystem: no console window from the Start menu; sdl_console_windows.cpp finds the
  # console it was started from. SDL2main turns WinMain's wide command line into UTF-8 argv.
  set_target_properties(hoofstorm PROPERTIES WIN32_EXECUTABLE ON)
  target_link_libraries(hoofstorm PRIVATE SDL2::SDL2main)
  target_compile_definitions(platform_sdl PRIVATE
    HOOFSTORM_RUNNING_MUTEX="${HOOFSTORM_RUNNING_MUTEX}")
endif()

# ---- the texts and the source zip, made at every build ----
# README.txt names the commit the build is made of, so they are made when the build runs, not
# when CMake does; each is written only when it changes (cmake/windows/windows_texts.cmake),
# and the source zip only when the source does.
set(WINDOWS_NAME hoofstorm-${PROJECT_VERSION})
set(WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/windows-texts)
set(WINDOWS_SOURCE_ZIP ${CMAKE_BINARY_DIR}/${WINDOWS_NAME}-source.zip)
set(WINDOWS_SOURCE_DATE ${WINDOWS_TEXTS}/source-date-epoch)
set(WINDOWS_TEXT_FILES)
foreach(text README LICENSE THIRD-PARTY portable installed)
  list(APPEND WINDOWS_TEXT_FILES ${WINDOWS_TEXTS}/${text}.txt)
endforeach()
add_custom_target(windows_texts ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DTEXTS=${WINDOWS_TEXTS}
          -DVERSION=${PROJECT_VERSION} -DLIBRARIES=${HOOFSTORM_WINDOWS_LIBRARIES}
          -DSOURCE_ZIP=${WINDOWS_SOURCE_ZIP}
          -P ${CMAKE_SOURCE_DIR}/cmake/windows/windows_texts.cmake
  BYPRODUCTS ${WINDOWS_TEXT_FILES} ${WINDOWS_SOURCE_DATE} ${WINDOWS_SOURCE_ZIP}
  COMMENT "The Windows texts and ${WINDOWS_NAME}-source.zip"
  VERBATIM)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PACK ${CMAKE_COMMAND} -E env HOOFSTORM_SOURCE_DATE_FILE=${WINDOWS_SOURCE_DATE}
         ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/windows/pack.py)

# ---- the zip: build-windows/hoofstorm-VERSION-windows-x64.zip ----
# The programs (stripped), images.dat, the icon, a README, the licences, and portable.txt,
# which makes the unpacked folder a portable copy: it keeps everything beside the programs.
set(WINDOWS_ZIP_STAGE ${CMAKE_BINARY_DIR}/stage/zip/${WINDOWS_NAME})
set(WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${WINDOWS_NAME}-windows-x64.zip)
set(WINDOWS_PROGRAMS hoofstorm hoofstorm-pics hoofstorm-headless)

set(STAGE_COMMANDS
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/stage/zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WINDOWS_ZIP_STAGE})
foreach(program ${WINDOWS_PROGRAMS})
  list(APPEND STAGE_COMMANDS
    COMMAND ${CMAKE_STRIP} -o ${WINDOWS_ZIP_STAGE}/${program}.exe $<TARGET_FILE:${program}>)
endforeach()
list(APPEND STAGE_COMMANDS
  COMMAND ${CMAKE_COMMAND} -E copy ${IMAGES_DAT} ${HOOFSTORM_ICO} ${WINDOWS_TEXTS}/README.txt
          ${WINDOWS_TEXTS}/LICENSE.txt ${WINDOWS_TEXTS}/THIRD-PARTY.txt
          ${WINDOWS_TEXTS}/portable.txt ${WINDOWS_ZIP_STAGE})
add_custom_command(OUTPUT ${WINDOWS_ZIP}
  ${STAGE_COMMANDS}
  COMMAND ${PACK} zip ${WINDOWS_ZIP} ${WINDOWS_ZIP_STAGE}
  DEPENDS ${WINDOWS_PROGRAMS} images ${WINDOWS_TEXT_FILES} ${WINDOWS_SOURCE_DATE}
          ${CMAKE_SOURCE_DIR}/cmake/windows/pack.py
  COMMENT "Packing ${WINDOWS_NAME}-windows-x64.zip"
  VERBATIM)
# The zip and the installer are what the Windows build is for: part of building it all, so that
# they are packed while the test programs compile (make test-windows builds it all at once).
add_custom_target(windows_zip ALL DEPENDS ${WINDOWS_ZIP})
add_dependencies(windows_zip windows_texts)

# ---- the installer: build-windows/hoofstorm-VERSION-setup-x64.exe (NSIS) ----
# From a stage of its own: the zip's files but portable.txt, with installed.txt, which marks
# the copy as installed (it keeps its saves in %APPDATA%\Hoofstorm), and the wizard's picture.
# Every file there gets the commit's time, as the installer keeps its files' times.
find_program(MAKENSIS makensis)
if(MAKENSIS)
  set(WINDOWS_SETUP_STAGE ${CMAKE_BINARY_DIR}/stage/installer)
  set(WINDOWS_SETUP ${CMAKE_BINARY_DIR}/${WINDOWS_NAME}-setup-x64.exe)
  set(WINDOWS_INSTALLER_PICTURE ${WINDOWS_SETUP_STAGE}/wizard/installer.bmp)
  configure_file(dist/windows/installer.nsi.in ${CMAKE_BINARY_DIR}/installer.nsi @ONLY)
  add_custom_command(OUTPUT ${WINDOWS_SETUP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${WINDOWS_SETUP_STAGE}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${WINDOWS_ZIP_STAGE} ${WINDOWS_SETUP_STAGE}
    COMMAND ${CMAKE_COMMAND} -E rm ${WINDOWS_SETUP_STAGE}/portable.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${WINDOWS_TEXTS}/installed.txt ${WINDOWS_SETUP_STAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WINDOWS_SETUP_STAGE}/wizard
    COMMAND ${CMAKE_COMMAND} -E copy ${HOOFSTORM_INSTALLER_PICTURE} ${WINDOWS_INSTALLER_PICTURE}
    COMMAND ${PACK} touch ${WINDOWS_SETUP_STAGE}
    COMMAND ${MAKENSIS} -V2 -NOCD ${CMAKE_BINARY_DIR}/installer.nsi
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${WINDOWS_ZIP} ${CMAKE_BINARY_DIR}/installer.nsi ${WINDOWS_TEXTS}/installed.txt
            ${HOOFSTORM_INSTALLER_PICTURE}
    COMMENT "Making ${WINDOWS_NAME}-setup-x64.exe"
    VERBATIM)
  add_custom_target(windows_installer ALL DEPENDS ${WINDOWS_SETUP})
  # After the zip's target, never beside it: the installer's rule names the zip, and both
  # targets building it at once would stage into the same folder.
  add_dependencies(windows_installer windows_zip)
endif()
