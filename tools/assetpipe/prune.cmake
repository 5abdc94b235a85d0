# Removes asset files from the built tree that no source makes any more (a
# deleted template must not stay loadable), and leftovers of failed steps.
# Only files of asset kinds are touched: the folder is also CMake's build
# folder for assets/.
#   cmake -DROOT=<build assets dir> -DMANIFEST=<list of relative outputs> -DKINDS=png,wav,... -P prune.cmake
cmake_minimum_required(VERSION 3.20)
file(STRINGS "${MANIFEST}" keep)
string(REPLACE "," "|" kinds "${KINDS}")
file(GLOB_RECURSE present RELATIVE "${ROOT}" "${ROOT}/*")
foreach(f ${present})
  if(f MATCHES "^CMakeFiles/" OR NOT f MATCHES "\\.(${kinds}|part)$" OR f IN_LIST keep)
    continue()
  endif()
  message(STATUS "assets: removing stale ${f}")
  file(REMOVE "${ROOT}/${f}")
endforeach()
# Folders left empty by that go too, deepest first.
file(GLOB_RECURSE dirs LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
list(SORT dirs ORDER DESCENDING)
foreach(d ${dirs})
  if(IS_DIRECTORY "${ROOT}/${d}" AND NOT d MATCHES "^CMakeFiles(/|$)")
    file(GLOB inside "${ROOT}/${d}/*")
    if(NOT inside)
      file(REMOVE_RECURSE "${ROOT}/${d}")
    endif()
  endif()
endforeach()
