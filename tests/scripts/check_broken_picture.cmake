# A picture whose file is cut short after a valid header fails a scripted run: it
# was drawn clear with an error in the log and the run still passed, so a broken
# asset could pass CI.
#   cmake -DPROGRAM=<carfix> -DASSETS=<built asset tree> -DWORK=<scratch dir> -P check_broken_picture.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# A copy of the asset tree (links out of it are refused), but for the main menu's background: its first 2 KiB.
execute_process(COMMAND cp -r ${ASSETS} ${WORK}/assets RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot copy the asset tree")
endif()
set(picture ${WORK}/assets/art/backgrounds/main_menu.png)
file(REMOVE ${picture})
file(READ ${ASSETS}/art/backgrounds/main_menu.png head LIMIT 2048 HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${head}")
execute_process(COMMAND printf "${escaped}" OUTPUT_FILE ${picture})
file(WRITE ${WORK}/run.script "wait 0.5\nexpect active @Canvas/MainMenu\nquit\n")
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(COMMAND ${PROGRAM} --asset-root ${WORK}/assets --scene 2 --script ${WORK}/run.script
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
string(FIND "${err}" "carfix: the picture " named)
string(FIND "${err}" "main_menu.png could not be loaded" file)
if(NOT rc EQUAL 3 OR named EQUAL -1 OR file EQUAL -1)
  message(FATAL_ERROR "a broken picture: exit ${rc} (wanted 3 naming the file)\n${err}")
endif()
