# A scripted run that names no data folder touches none of the player's files: with
# HOME pointed at an empty folder, the home stays empty (no store, no client
# identifier, no saved report), and the run's own temporary folder is gone at its end.
#   cmake -DPROGRAM=<carfix> -DASSETS=<asset tree> -DSCRIPT=<script> -DSCENE=N -DFILLS=<fill file> -DWORK=<scratch> -P ...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/tmp)
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{HOME} ${WORK}/home)
set(ENV{TMPDIR} ${WORK}/tmp)
set(ENV{ZELK_PLUGIN_FILLS} ${FILLS})
foreach(v XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME ZELK_DATA_DIR ZELK_SDK_CONFIG)
  unset(ENV{${v}})
endforeach()
execute_process(COMMAND ${PROGRAM} --asset-root ${ASSETS} --scene ${SCENE} --script ${SCRIPT} --screenshot-dir ${WORK}/shots
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scripted run ${SCRIPT} ended with ${rc}\n${out}\n${err}")
endif()
# The script saved its report; it went to the run's own folder, not the home.
if(NOT err MATCHES "report written to ${WORK}/tmp/carfix-run-")
  message(FATAL_ERROR "the run saved no report in its temporary folder:\n${err}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true ${WORK}/home/* ${WORK}/home/.* ${WORK}/tmp/* ${WORK}/tmp/.*)
if(left)
  message(FATAL_ERROR "the scripted run left files behind:\n${left}")
endif()
