# The Windows programs' last touches, the zip and the installer (make windows).
if(HOOFSTORM_WINDOW)
  # The GUI subsystem: no console window from the Start menu; sdl_console_windows.cpp finds the
  # console it was started from. SDL2main turns WinMain's wide command line into UTF-8 argv.
  set_target_properties(hoofstorm PROPERTIES WIN32_EXECUTABLE ON)
  target_link_libraries(hoofstorm PRIVATE SDL2::SDL2main)
  # The icon, the manifest (DPI awareness, no elevation) and the version information.
  set(HOOFSTORM_MANIFEST ${CMAKE_SOURCE_DIR}/dist/windows/hoofstorm.manifest)
  configure_file(dist/windows/hoofstorm.rc.in ${GENERATED_DIR}/hoofstorm.rc @ONLY)
  target_sources(hoofstorm PRIVATE ${GENERATED_DIR}/hoofstorm.rc)
  set_source_files_properties(${GENERATED_DIR}/hoofstorm.rc PROPERTIES
    OBJECT_DEPENDS "${HOOFSTORM_ICO};${HOOFSTORM_MANIFEST}")
endif()

# ---- the zip: build-windows/hoofstorm-VERSION-windows-x64.zip ----
# The programs (stripped), images.dat, a README and the licences, the texts with Windows line
# ends. Unpacked anywhere writable, the folder is portable: it keeps its own ZOVI.DAT.
set(WINDOWS_NAME hoofstorm-${PROJECT_VERSION})
set(WINDOWS_STAGE ${CMAKE_BINARY_DIR}/stage/${WINDOWS_NAME})
set(WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${WINDOWS_NAME}-windows-x64.zip)
set(WINDOWS_SETUP ${CMAKE_BINARY_DIR}/${WINDOWS_NAME}-setup-x64.exe)
set(WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/windows-texts)
set(WINDOWS_PROGRAMS hoofstorm hoofstorm-pics hoofstorm-headless)

# The texts, with CRLF line ends, made when CMake runs.
configure_file(dist/windows/README.txt.in ${WINDOWS_TEXTS}/README.txt @ONLY NEWLINE_STYLE CRLF)
file(READ /usr/share/common-licenses/GPL-3 GPL_TEXT)
configure_file(dist/windows/LICENSE.txt.in ${WINDOWS_TEXTS}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
# The libraries linked into the programs, and their licences.
set(THIRD_PARTY_LICENCES
  "SDL2=${HOOFSTORM_WINDOWS_LIBRARIES}/share/licenses/SDL2/LICENSE.txt"
  "libpng=${HOOFSTORM_WINDOWS_LIBRARIES}/share/licenses/libpng/LICENSE"
  "zlib=/usr/share/doc/libz-mingw-w64-dev/copyright")
set(THIRD_PARTY_TEXT "")
foreach(entry ${THIRD_PARTY_LICENCES})
  string(REGEX MATCH "^[^=]+" library ${entry})
  string(REGEX REPLACE "^[^=]+=" "" licence ${entry})
  file(READ ${licence} text)
  string(APPEND THIRD_PARTY_TEXT "==== ${library} ====\n\n${text}\n\n")
endforeach()
configure_file(dist/windows/THIRD-PARTY.txt.in ${WINDOWS_TEXTS}/THIRD-PARTY.txt @ONLY
               NEWLINE_STYLE CRLF)

set(STAGE_COMMANDS
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${WINDOWS_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WINDOWS_STAGE})
foreach(program ${WINDOWS_PROGRAMS})
  list(APPEND STAGE_COMMANDS
    COMMAND ${CMAKE_STRIP} -o ${WINDOWS_STAGE}/${program}.exe $<TARGET_FILE:${program}>)
endforeach()
list(APPEND STAGE_COMMANDS
  COMMAND ${CMAKE_COMMAND} -E copy ${IMAGES_DAT} ${HOOFSTORM_ICO} ${WINDOWS_TEXTS}/README.txt
          ${WINDOWS_TEXTS}/LICENSE.txt ${WINDOWS_TEXTS}/THIRD-PARTY.txt ${WINDOWS_STAGE})
add_custom_command(OUTPUT ${WINDOWS_ZIP}
  ${STAGE_COMMANDS}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/stage
          ${CMAKE_COMMAND} -E tar cf ${WINDOWS_ZIP} --format=zip ${WINDOWS_NAME}
  DEPENDS ${WINDOWS_PROGRAMS} images ${WINDOWS_TEXTS}/README.txt ${WINDOWS_TEXTS}/LICENSE.txt
          ${WINDOWS_TEXTS}/THIRD-PARTY.txt
  COMMENT "Packing ${WINDOWS_NAME}-windows-x64.zip")
# The zip and the installer are what the Windows build is for: part of building it all, so that
# they are packed while the test programs compile (make test-windows builds it all at once).
add_custom_target(windows_zip ALL DEPENDS ${WINDOWS_ZIP})

# ---- the installer: build-windows/hoofstorm-VERSION-setup-x64.exe (NSIS) ----
find_program(MAKENSIS makensis)
if(MAKENSIS)
  configure_file(dist/windows/installer.nsi.in ${CMAKE_BINARY_DIR}/installer.nsi @ONLY)
  add_custom_command(OUTPUT ${WINDOWS_SETUP}
    COMMAND ${MAKENSIS} -V2 -NOCD ${CMAKE_BINARY_DIR}/installer.nsi
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${WINDOWS_ZIP} ${CMAKE_BINARY_DIR}/installer.nsi
    COMMENT "Making ${WINDOWS_NAME}-setup-x64.exe")
  add_custom_target(windows_installer ALL DEPENDS ${WINDOWS_SETUP})
  # After the zip's target, never beside it: the installer's rule names the zip, and both
  # targets building it at once would stage into the same folder.
  add_dependencies(windows_installer windows_zip)
endif()
