# Writes the page's service worker for one build of the page (cmake -P):
#   -DTEMPLATE=service_worker.js.in -DOUTPUT=folder/sw.js -DFOLDER=folder -DFILES=a,b,...
# The version in its cache's name is taken from the contents of every file it keeps, so any
# changed file makes a new version and the worker replaces the whole cache.
foreach(setting TEMPLATE OUTPUT FOLDER FILES)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "web_service_worker.cmake needs -D${setting}=...")
  endif()
endforeach()
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(quoted "")
foreach(name ${FILES})
  file(SHA256 ${FOLDER}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
list(JOIN quoted ", " PAGE_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
