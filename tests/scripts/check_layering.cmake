# The layering of the design, checked over the source tree: which folder may
# include which of ours, and where the C libraries and SDL may be included.
#   cmake -DSOURCE=<source tree> -P check_layering.cmake
# Dependencies point one way: app -> game, settings, preloader, sdktest -> sdk ->
# engine; plugin -> engine. The preloader opens the settings' language choice
# before the game loads, so it may include settings/. The back end stands apart
# and shares only its own code. Every violation is listed with file and line.

# folder | the folders of ours it may include
set(allowed
  "engine|engine"
  "plugin|engine,plugin"
  "sdk|engine,sdk"
  "game|engine,sdk,game"
  "settings|engine,sdk,settings"
  "preloader|engine,sdk,settings,preloader"
  "sdktest|engine,sdk,sdktest"
  "examples|engine,sdk,plugin,examples"
  "server|server"
  "tools|tools"
  "app|app,engine,sdk,plugin,game,settings,preloader,sdktest")
set(ours app engine plugin sdk game settings preloader sdktest examples server tools)

# system header | the only folder (prefix) whose files may include it
set(confined
  "SDL|engine/platform/sdl/"
  "ft2build.h|engine/platform/sdl/"
  "hb|engine/platform/sdl/"
  "curl/|engine/platform/"
  "zlib.h|engine/platform/,server/"
  "sqlite3.h|engine/platform/,server/")

set(violations)
foreach(rule ${allowed})
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 may)
  string(REPLACE "," ";" may "${may}")
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.hpp ${SOURCE}/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${SOURCE}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_0-9]+)/")
        set(target ${CMAKE_MATCH_1})
        list(FIND ours ${target} is_ours)
        list(FIND may ${target} is_allowed)
        if(is_ours GREATER -1 AND is_allowed EQUAL -1)
          list(APPEND violations "${f}: ${folder}/ may not include ${target}/: ${line}")
        endif()
      endif()
      foreach(c ${confined})
        string(REPLACE "|" ";" cparts "${c}")
        list(GET cparts 0 header)
        list(GET cparts 1 where)
        string(REPLACE "," ";" where "${where}")
        string(FIND "${line}" "<${header}" uses)
        if(uses GREATER -1)
          set(inside FALSE)
          foreach(w ${where})
            string(FIND "${f}" "${w}" at)
            if(at EQUAL 0)
              set(inside TRUE)
            endif()
          endforeach()
          if(NOT inside)
            list(APPEND violations "${f}: <${header}...> belongs in ${where} only: ${line}")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(LENGTH violations n)
  string(REPLACE ";" "\n  " listing "${violations}")
  message(FATAL_ERROR "${n} include(s) break the layering:\n  ${listing}")
endif()
message(STATUS "the layering holds")
