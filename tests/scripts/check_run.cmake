# Runs the program on a script with the dummy drivers and checks that it ended
# cleanly and wrote the screenshots it was asked for.
#   -DPROGRAM= -DASSETS= -DSCRIPT= -DOUT= -DSCENE= -DSHOTS="a;b" [-DFILLS=the plugin's fill file] [-DDATA=1]
#   [-DSIZE=WxH, the window's size]
file(REMOVE_RECURSE ${OUT})
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
if(FILLS)
  set(ENV{ZELK_PLUGIN_FILLS} ${FILLS})
endif()
set(data_dir)
if(DATA)
  # A data directory of the run's own (what the program saves there), made afresh.
  file(MAKE_DIRECTORY ${OUT}/data)
  set(data_dir --data-dir ${OUT}/data)
endif()
set(size_args)
if(SIZE)
  string(REPLACE "x" ";" wh ${SIZE})
  list(GET wh 0 w)
  list(GET wh 1 h)
  set(size_args --width ${w} --height ${h})
endif()
execute_process(COMMAND ${PROGRAM} --asset-root ${ASSETS} --scene ${SCENE} --script ${SCRIPT} --screenshot-dir ${OUT} ${size_args} ${data_dir}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scripted run ${SCRIPT} ended with ${rc}\n${out}\n${err}")
endif()
foreach(shot ${SHOTS})
  if(NOT EXISTS ${OUT}/${shot}.png)
    message(FATAL_ERROR "scripted run ${SCRIPT} wrote no ${shot}.png")
  endif()
endforeach()
