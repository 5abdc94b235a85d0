# A scripted run that names no data folder touches none of the player's files: with
# HOME pointed at an empty folder, the home stays empty (no store, no client
# identifier, no saved report), and the run's own temporary folder is gone at its end.
# Its log says the SDK's settings once, the account shortened and never the token, and
# every line carries its time; ZELK_LOG_LEVEL and --log-level pick what is logged.
#   cmake -DPROGRAM=<carfix> -DASSETS=<asset tree> -DSCRIPT=<script> -DSCENE=N -DFILLS=<fill file>
#         -DSAMPLE=<a short script of the sample scene> -DWORK=<scratch> -P ...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/tmp)
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{HOME} ${WORK}/home)
set(ENV{TMPDIR} ${WORK}/tmp)
set(ENV{ZELK_PLUGIN_FILLS} ${FILLS})
foreach(v XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME ZELK_DATA_DIR ZELK_SDK_CONFIG ZELK_LOG_LEVEL)
  unset(ENV{${v}})
endforeach()
set(ENV{ZELK_ADS_ACCOUNT_ID} account-123456)
set(ENV{ZELK_ADS_TOKEN} tok-secret-987)
execute_process(COMMAND ${PROGRAM} --asset-root ${ASSETS} --scene ${SCENE} --script ${SCRIPT} --screenshot-dir ${WORK}/shots
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scripted run ${SCRIPT} ended with ${rc}\n${out}\n${err}")
endif()
# The script saved its report; it went to the run's own folder, not the home.
if(NOT err MATCHES "report written to ${WORK}/tmp/carfix-run-")
  message(FATAL_ERROR "the run saved no report in its temporary folder:\n${err}")
endif()
string(REGEX MATCHALL "sdk settings:[^\n]*" settings "${err}")
list(LENGTH settings said)
if(NOT said EQUAL 1 OR NOT settings MATCHES "account id acco\\.\\.\\. \\(14 characters\\), token set \\(hidden\\)")
  message(FATAL_ERROR "the SDK's settings were logged ${said} times, wanted once with the account shortened:\n${settings}")
endif()
if(err MATCHES "tok-secret-987" OR err MATCHES "account-123456")
  message(FATAL_ERROR "the log holds the token or the whole account id:\n${err}")
endif()
# Every line the log writes starts with its time: HH:MM:SS.mmm [level].
string(REPLACE ";" "," plain "${err}")
string(REGEX MATCHALL "[^\n]*\\[(info|warning|error)\\][^\n]*" tagged "${plain}")
set(unstamped)
foreach(line ${tagged})
  if(NOT line MATCHES "^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9][0-9][0-9] \\[(info|warning|error)\\] ")
    list(APPEND unstamped "${line}")
  endif()
endforeach()
if(NOT tagged OR unstamped)
  message(FATAL_ERROR "log lines without a time stamp:\n${unstamped}\n${err}")
endif()

# The level: the variable drops the info lines, the option wins over the variable.
foreach(c "warning|-|0" "warning|--log-level=info|1")
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 level)
  list(GET c 1 option)
  list(GET c 2 wanted)
  if(option STREQUAL "-")
    set(option)
  endif()
  set(ENV{ZELK_LOG_LEVEL} ${level})
  execute_process(COMMAND ${PROGRAM} --asset-root ${ASSETS} --scene 100 --script ${SAMPLE} --screenshot-dir ${WORK}/shots ${option}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 300)
  string(FIND "${err}" "[info]" at)
  if(NOT rc EQUAL 0 OR (wanted AND at EQUAL -1) OR (NOT wanted AND NOT at EQUAL -1))
    message(FATAL_ERROR "ZELK_LOG_LEVEL=${level} ${option}: exit ${rc}, info lines wanted: ${wanted}\n${err}")
  endif()
endforeach()

file(GLOB_RECURSE left LIST_DIRECTORIES true ${WORK}/home/* ${WORK}/home/.* ${WORK}/tmp/* ${WORK}/tmp/.*)
if(left)
  message(FATAL_ERROR "the scripted run left files behind:\n${left}")
endif()
