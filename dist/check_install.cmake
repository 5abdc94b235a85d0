# Installs the game into a temporary folder (DESTDIR, prefix /usr) and uses it as a
# user would: runs the installed program from another folder with a script, which
# finds its assets from the install, and checks the menu entry, the metadata, the
# icons and the manual page with the distribution's own tools.
#   cmake -DBUILD=<build tree> -DWORK=<scratch> -DSCRIPT=<script> -DVERSION=<x.y.z> -P check_install.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/elsewhere)
set(root ${WORK}/root)
set(failures)
macro(check what)
  if(NOT (${ARGN}))
    list(APPEND failures "${what}")
  endif()
endmacro()

set(ENV{DESTDIR} ${root})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr --component game
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
unset(ENV{DESTDIR})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${err}")
endif()
set(program ${root}/usr/bin/carfix)

# The installed program, started elsewhere, with nothing of the build around it.
set(ENV{HOME} ${WORK}/home)
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
foreach(v ZELK_ASSET_ROOT ZELK_DATA_DIR ZELK_SDK_CONFIG ZELK_PLUGIN_FILLS XDG_DATA_HOME XDG_CONFIG_HOME XDG_DATA_DIRS)
  unset(ENV{${v}})
endforeach()
execute_process(COMMAND ${program} --scene=2 --script=${SCRIPT} --screenshot-dir=shots WORKING_DIRECTORY ${WORK}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
check("the installed program's scripted run ended with ${rc}:\n${err}" rc EQUAL 0)
check("the installed program did not use the installed assets:\n${err}" err MATCHES "asset tree ${root}/usr/share/carfix")
check("no screenshot from the installed program" EXISTS ${WORK}/elsewhere/shots/main_menu.png)
execute_process(COMMAND ${program} --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
check("--version printed '${out}'" rc EQUAL 0 AND out STREQUAL "carfix ${VERSION}\n")

# The distribution's checks of the menu entry and the metadata.
file(GLOB desktop ${root}/usr/share/applications/*.desktop)
file(GLOB metainfo ${root}/usr/share/metainfo/*.metainfo.xml)
check("one desktop entry and one metadata file" desktop AND metainfo)
execute_process(COMMAND desktop-file-validate ${desktop} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(said "${out}${err}")
check("desktop-file-validate: ${said}" rc EQUAL 0 AND NOT said MATCHES ".")
execute_process(COMMAND appstreamcli validate --no-net --pedantic ${metainfo} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
check("appstreamcli validate: ${out}${err}" rc EQUAL 0)
check("appstreamcli warns: ${out}" NOT out MATCHES "(^|\n)[WE]:")

# The icon at every size, named as the desktop entry names it, and as large as its folder says.
file(STRINGS ${desktop} icon REGEX "^Icon=")
string(REPLACE "Icon=" "" icon "${icon}")
foreach(n 16 24 32 48 64 128 256 512)
  set(png ${root}/usr/share/icons/hicolor/${n}x${n}/apps/${icon}.png)
  if(NOT EXISTS ${png})
    list(APPEND failures "no ${n}x${n} icon ${png}")
    continue()
  endif()
  file(READ ${png} size OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING ${size} 0 8 wh)
  string(SUBSTRING ${size} 8 8 hh)
  math(EXPR w "0x${wh}")
  math(EXPR h "0x${hh}")
  check("the ${n}x${n} icon is ${w}x${h}" w EQUAL n AND h EQUAL n)
endforeach()

# The manual page: man shows it without a warning, and it names every option --help lists.
set(ENV{MANWIDTH} 80)
execute_process(COMMAND man --warnings -M ${root}/usr/share/man carfix RESULT_VARIABLE rc OUTPUT_VARIABLE page ERROR_VARIABLE err)
check("man carfix: ${rc} ${err}" rc EQUAL 0 AND NOT err MATCHES ".")
check("the manual page has no NAME line for carfix:\n${page}" page MATCHES "carfix - a car-repair game")
execute_process(COMMAND ${program} --help OUTPUT_VARIABLE help)
string(REGEX MATCHALL "--[a-z-]+" options "${help}")
list(REMOVE_DUPLICATES options)
foreach(o ${options})
  string(FIND "${page}" "${o}" at)
  check("the manual page lacks ${o}" NOT at EQUAL -1)
endforeach()
file(GLOB_RECURSE left LIST_DIRECTORIES true ${WORK}/home/*)
check("the installed program left files in the home: ${left}" NOT left)

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "install:\n  ${text}")
endif()
