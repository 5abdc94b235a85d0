# The program refuses command lines it cannot honour: it names the problem and
# exits non-zero instead of running nothing or opening a blank window, and leaves
# nothing behind (no data folder, no store) in the home or the working folder.
#   cmake -DPROGRAM=<carfix> -DWORK=<scratch dir> -P check_refusals.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/a_folder ${WORK}/empty_tree ${WORK}/home ${WORK}/cwd)
file(WRITE ${WORK}/a_file "")
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{HOME} ${WORK}/home)
unset(ENV{XDG_DATA_HOME})
unset(ENV{XDG_CONFIG_HOME})
unset(ENV{XDG_CACHE_HOME})
unset(ENV{ZELK_DATA_DIR})
string(ASCII 27 esc)
set(failures)

# name | arguments (comma-separated) | exit status | part of the message
set(cases
  "script_is_a_folder|--script,${WORK}/a_folder|1|a_folder: is a folder, not a script"
  "script_missing|--script,${WORK}/none.script|1|none.script: cannot be read"
  "width_beyond_a_screen|--width,9000|2|--width expects a whole number from 320 to 8192"
  "height_beyond_a_screen|--height,8193|2|--height expects a whole number from 180 to 8192"
  "asset_root_missing|--asset-root,${WORK}/nowhere|2|--asset-root ${WORK}/nowhere: no such folder"
  "asset_root_not_the_game|--asset-root,${WORK}/empty_tree|2|lacks the game's files"
  "control_characters_escaped|--x${esc}c|2|unknown option '--x\\x1bc'"
  "scene_not_registered|--scene,7|2|there is no scene 7"
  "scene_not_registered_as_one_word|--scene=4|2|there is no scene 4"
  "scene_refused_before_a_bad_asset_root|--scene,5,--asset-root,${WORK}/nowhere|2|there is no scene 5"
  "log_level_unknown|--log-level,loud|2|--log-level expects info, warning or error"
  "data_dir_is_a_file|--data-dir,${WORK}/a_file|2|--data-dir ${WORK}/a_file: not a folder")
foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 args)
  list(GET parts 2 status)
  list(GET parts 3 message)
  string(REPLACE "," ";" args "${args}")
  execute_process(COMMAND ${PROGRAM} ${args} WORKING_DIRECTORY ${WORK}/cwd
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  string(FIND "${err}" "${message}" found)
  string(FIND "${err}" "${esc}" raw_escape)
  if(NOT rc EQUAL status OR found EQUAL -1 OR NOT raw_escape EQUAL -1)
    list(APPEND failures "${name}: exit ${rc} (wanted ${status}), wanted '${message}' in: ${err}")
  endif()
  file(GLOB_RECURSE left LIST_DIRECTORIES true ${WORK}/home/* ${WORK}/cwd/*)
  if(left)
    list(APPEND failures "${name}: the refused run left ${left}")
    file(REMOVE_RECURSE ${WORK}/home ${WORK}/cwd)
    file(MAKE_DIRECTORY ${WORK}/home ${WORK}/cwd)
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "refusals:\n  ${text}")
endif()
