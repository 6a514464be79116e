# Which host's version of a file the build takes. A file NAME_windows.cpp is the Windows host's
# version of NAME.cpp or NAME_posix.cpp beside it (or a file only Windows needs): on Windows it
# is built in their place, elsewhere it is left out. A file NAME_posix.cpp is for Linux and
# other POSIX hosts, the browser's among them, and is never built for Windows. Files
# sdl_x11_*.cpp are for X11 hosts only.
function(pick_host_sources list_name)
  set(kept)
  foreach(file ${${list_name}})
    if(file MATCHES "_windows\\.cpp$")
      if(WIN32)
        list(APPEND kept ${file})
      endif()
    elseif(file MATCHES "_posix\\.cpp$" OR file MATCHES "/sdl_x11_[^/]*\\.cpp$")
      if(NOT WIN32)
        list(APPEND kept ${file})
      endif()
    else()
      string(REGEX REPLACE "\\.cpp$" "_windows.cpp" windows_version ${file})
      if(NOT (WIN32 AND EXISTS ${windows_version}))
        list(APPEND kept ${file})
      endif()
    endif()
  endforeach()
  set(${list_name} ${kept} PARENT_SCOPE)
endfunction()
