# The texts of the Windows zip and installer, made at every build (cmake -P, from
# windows_package.cmake), each written only when it changes: README.txt (which names the commit
# the build is made from), LICENSE.txt, THIRD-PARTY.txt, portable.txt, installed.txt, every
# one with Windows line ends; the time the packages give their files (source-date-epoch); and
# the source zip of that commit beside the zip.
#
#   -DSOURCE_DIR= -DTEXTS= -DVERSION= -DLIBRARIES= -DSOURCE_ZIP=
cmake_minimum_required(VERSION 3.20)

# Whole text with CR LF line ends, whatever the line ends of what it was made from.
function(write_text path content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\r" "\n" content "${content}")
  string(REGEX REPLACE "\n+$" "" content "${content}")
  string(APPEND content "\n")
  string(REPLACE "\n" "\r\n" content "${content}")
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path}.part "${content}")
  file(RENAME ${path}.part ${path})
endfunction()

function(fill template out)
  file(READ ${SOURCE_DIR}/dist/windows/${template} text)
  string(CONFIGURE "${text}" text @ONLY)
  write_text(${TEXTS}/${out} "${text}")
endfunction()

function(debian_version package out)
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package} OUTPUT_VARIABLE version
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot tell the version of ${package}")
  endif()
  set(${out} ${version} PARENT_SCOPE)
endfunction()

set(PROJECT_VERSION ${VERSION})

# ---- which source this is ----
# A git checkout: its commit, and the tracked changes not yet committed (git stash create makes
# a commit of them without touching the tree, the index or any branch). A source zip unpacked:
# the commit it names in source-commit.txt.
set(SOURCE_COMMIT "")
set(SOURCE_CHANGES "")
set(ARCHIVED "")
execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --verify -q HEAD
                OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_git
                ERROR_QUIET)
if(NOT no_git AND EXISTS ${SOURCE_DIR}/.git)
  set(SOURCE_COMMIT ${head})
  set(ARCHIVED ${head})
  execute_process(COMMAND git -C ${SOURCE_DIR} stash create
                  OUTPUT_VARIABLE stash OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(stash)
    set(SOURCE_CHANGES " with changes that were not committed")
    set(ARCHIVED ${stash})
  endif()
elseif(EXISTS ${SOURCE_DIR}/source-commit.txt)
  file(STRINGS ${SOURCE_DIR}/source-commit.txt SOURCE_COMMIT LIMIT_COUNT 1)
else()
  set(SOURCE_COMMIT "(unknown: not built from a git checkout)")
endif()

# ---- when it was made: the commit's time ----
# SOURCE_DATE_EPOCH where it is set (the Makefile sets it from the commit), else the commit's
# time, else (an unpacked source zip, whose files carry it) the time of its files.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch AND SOURCE_COMMIT MATCHES "^[0-9a-f]+$")
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct ${SOURCE_COMMIT}
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT epoch)
  file(TIMESTAMP ${SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
endif()
file(MAKE_DIRECTORY ${TEXTS})
set(kept "")
if(EXISTS ${TEXTS}/source-date-epoch)
  file(READ ${TEXTS}/source-date-epoch kept)
endif()
if(NOT kept STREQUAL epoch)
  file(WRITE ${TEXTS}/source-date-epoch "${epoch}")
endif()

# ---- the texts ----
file(READ ${SOURCE_DIR}/dist/windows/where-files-go.txt WHERE_FILES_GO)
string(STRIP "${WHERE_FILES_GO}" WHERE_FILES_GO)
fill(README.txt.in README.txt)
fill(portable.txt.in portable.txt)
fill(installed.txt.in installed.txt)

file(READ /usr/share/common-licenses/GPL-3 GPL_TEXT)
fill(LICENSE.txt.in LICENSE.txt)

file(STRINGS ${LIBRARIES}/versions.txt versions)
foreach(line ${versions})
  if(line MATCHES "^SDL2 (.*)")
    set(SDL2_VERSION ${CMAKE_MATCH_1})
  elseif(line MATCHES "^libpng (.*)")
    set(PNG_VERSION ${CMAKE_MATCH_1})
  endif()
endforeach()
debian_version(libz-mingw-w64-dev ZLIB_VERSION)
debian_version(mingw-w64-x86-64-dev MINGW_VERSION)
debian_version(gcc-mingw-w64-x86-64-posix-runtime GCC_VERSION)
set(licences ${LIBRARIES}/share/licenses)
set(gcc_record /usr/share/doc/gcc-mingw-w64-base/copyright)
file(READ ${gcc_record} gcc_copyright)
string(FIND "${gcc_copyright}" "GCC RUNTIME LIBRARY EXCEPTION" from)
string(FIND "${gcc_copyright}" "2. No Weakening of GCC Copyleft." to)
if(from LESS 0 OR to LESS from)
  message(FATAL_ERROR "no GCC Runtime Library Exception in ${gcc_record}")
endif()
string(SUBSTRING "${gcc_copyright}" ${from} -1 exception)
string(FIND "${exception}" "\n\n\n" end)
string(SUBSTRING "${exception}" 0 ${end} exception)

set(THIRD_PARTY_TEXT "")
macro(section title)
  string(APPEND THIRD_PARTY_TEXT
         "\n==============================================================================\n"
         "${title}\n"
         "==============================================================================\n\n")
endmacro()
macro(add_file path)
  file(READ ${path} part)
  string(APPEND THIRD_PARTY_TEXT "${part}\n")
endmacro()
section("SDL2 ${SDL2_VERSION}: its licence")
add_file(${licences}/SDL2/LICENSE.txt)
section("SDL2 ${SDL2_VERSION}: each file's copyright and licence")
add_file(${licences}/SDL2/copyright)
section("libpng ${PNG_VERSION}: its licence")
add_file(${licences}/libpng/LICENSE)
section("libpng ${PNG_VERSION}: each file's copyright and licence")
add_file(${licences}/libpng/copyright)
section("zlib ${ZLIB_VERSION}: its licence and each file's copyright")
add_file(/usr/share/doc/libz-mingw-w64-dev/copyright)
section("mingw-w64 runtime ${MINGW_VERSION}, winpthreads: each file's copyright and licence")
add_file(/usr/share/doc/mingw-w64-x86-64-dev/copyright)
section("GCC ${GCC_VERSION} runtime: the GCC Runtime Library Exception")
string(APPEND THIRD_PARTY_TEXT
  "libgcc and libstdc++ are part of GCC, the GNU Compiler Collection, copyright\n"
  "the Free Software Foundation, Inc. They are free software under the GNU General\n"
  "Public License, version 3 or later (its text follows this section), with this\n"
  "exception:\n\n${exception}\n")
section("GCC ${GCC_VERSION} runtime: the GNU General Public License, version 3")
string(APPEND THIRD_PARTY_TEXT "${GPL_TEXT}")
fill(THIRD-PARTY.txt.in THIRD-PARTY.txt)

# ---- the source zip ----
# Made again only when the source is another: the commit (or the uncommitted changes' tree)
# is kept beside it. The zip's files carry the commit's time, the same in every build of it.
if(ARCHIVED AND SOURCE_ZIP)
  execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse ${ARCHIVED}^{tree}
                  OUTPUT_VARIABLE tree OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(made "")
  if(EXISTS ${SOURCE_ZIP}.tree)
    file(READ ${SOURCE_ZIP}.tree made)
  endif()
  if(NOT made STREQUAL tree OR NOT EXISTS ${SOURCE_ZIP})
    get_filename_component(name ${SOURCE_ZIP} NAME_WLE)
    file(WRITE ${TEXTS}/source-commit.txt "${SOURCE_COMMIT}${SOURCE_CHANGES}\n")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
              git -C ${SOURCE_DIR} archive --format=zip -9 --prefix=${name}/
              --add-file=${TEXTS}/source-commit.txt -o ${SOURCE_ZIP}.part ${ARCHIVED}
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "git archive could not pack the source")
    endif()
    file(RENAME ${SOURCE_ZIP}.part ${SOURCE_ZIP})
    file(WRITE ${SOURCE_ZIP}.tree "${tree}")
  endif()
endif()
