# Checks the built asset tree against its sources, and that broken pictures
# fail their build step instead of yielding a wrong file:
#   cmake -DSRC=<assets> -DOUT=<build assets> -DSCALE_MILLI=<n> -DRSVG=<rsvg-convert>
#         -DWORK=<scratch dir> -DCOPY_KINDS=json,txt,... -P check_assets.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/svgsize.cmake)

set(failures)
macro(fail msg)
  list(APPEND failures "${msg}")
endmacro()

# Every picture at its declared size.
file(GLOB_RECURSE svgs RELATIVE ${SRC} ${SRC}/*.svg)
foreach(rel ${svgs})
  zelk_svg_size(${SRC}/${rel} ${SCALE_MILLI} w h)
  string(REGEX REPLACE "\\.svg$" ".png" png ${rel})
  zelk_png_size(${OUT}/${png} gw gh)
  if(NOT gw STREQUAL w OR NOT gh STREQUAL h)
    fail("${png}: expected a ${w}x${h} PNG, found '${gw}x${gh}'")
  endif()
endforeach()

# Every recipe as a 16-bit 44.1 kHz PCM WAV whose data fills the file.
file(GLOB_RECURSE recipes RELATIVE ${SRC} ${SRC}/*.sfx)
foreach(rel ${recipes})
  string(REGEX REPLACE "\\.sfx$" ".wav" wav ${rel})
  if(NOT EXISTS ${OUT}/${wav})
    fail("${wav}: missing")
    continue()
  endif()
  file(SIZE ${OUT}/${wav} size)
  file(READ ${OUT}/${wav} head LIMIT 44 HEX)
  # RIFF .... WAVE "fmt " 16 PCM channels 44100 ... align bits16 "data" size
  set(x4 "[0-9a-f][0-9a-f][0-9a-f][0-9a-f]")  # CMake regexes have no {n}
  if(NOT head MATCHES "^52494646${x4}${x4}57415645666d7420100000000100(0[12])0044ac0000${x4}${x4}${x4}100064617461(${x4}${x4})$")
    fail("${wav}: not a 16-bit 44.1 kHz PCM WAV")
    continue()
  endif()
  set(d ${CMAKE_MATCH_2})
  string(SUBSTRING ${d} 6 2 b3)
  string(SUBSTRING ${d} 4 2 b2)
  string(SUBSTRING ${d} 2 2 b1)
  string(SUBSTRING ${d} 0 2 b0)
  math(EXPR data "0x${b3}${b2}${b1}${b0}")
  math(EXPR expected "${size} - 44")
  if(NOT data EQUAL expected OR data EQUAL 0)
    fail("${wav}: data size ${data}, file holds ${expected}")
  endif()
endforeach()

# Every other source copied byte for byte.
string(REPLACE "," ";" kinds "${COPY_KINDS}")
foreach(k ${kinds})
  file(GLOB_RECURSE copies RELATIVE ${SRC} ${SRC}/*.${k})
  list(REMOVE_ITEM copies CMakeLists.txt)
  foreach(rel ${copies})
    file(SHA256 ${SRC}/${rel} a)
    if(EXISTS ${OUT}/${rel})
      file(SHA256 ${OUT}/${rel} b)
    else()
      set(b missing)
    endif()
    if(NOT a STREQUAL b)
      fail("${rel}: the built copy differs from the source (${b})")
    endif()
  endforeach()
endforeach()

# Broken pictures fail the rasterising step, name the file and leave nothing behind.
set(bad_truncated "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='4' height='4'/></svg")
set(bad_not_svg "<html/>")
set(bad_no_size "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'><rect width='4' height='4'/></svg>")
set(bad_not_pixels "<svg xmlns='http://www.w3.org/2000/svg' width='8mm' height='8mm'><rect width='4' height='4'/></svg>")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(case truncated not_svg no_size not_pixels)
  set(svg ${WORK}/${case}.svg)
  set(png ${WORK}/out/${case}.png)
  file(WRITE ${svg} "${bad_${case}}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DRSVG=${RSVG} -DSVG=${svg} -DPNG=${png} -DSCALE_MILLI=1000
            -P ${CMAKE_CURRENT_LIST_DIR}/rasterise.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " err "${err}")  # CMake wraps long messages
  if(rc EQUAL 0)
    fail("${case}.svg: rasterising a broken picture succeeded")
  elseif(NOT err MATCHES "${case}\\.svg")
    fail("${case}.svg: the error does not name the file: ${err}")
  endif()
  if(EXISTS ${png} OR EXISTS ${png}.part)
    fail("${case}.svg: a failed step left ${case}.png behind")
  endif()
endforeach()

# And a missing rsvg-convert is named as such, with the picture it was needed for.
set(svg ${WORK}/fine.svg)
file(WRITE ${svg} "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DRSVG=${WORK}/no-such-rsvg-convert -DSVG=${svg} -DPNG=${WORK}/fine.png
          -DSCALE_MILLI=1000 -P ${CMAKE_CURRENT_LIST_DIR}/rasterise.cmake
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
string(REGEX REPLACE "[ \t\r\n]+" " " err "${err}")
if(rc EQUAL 0 OR NOT err MATCHES "fine\\.svg.*rsvg-convert not found")
  fail("missing rsvg-convert: rc=${rc} ${err}")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "asset pipeline:\n  ${text}")
endif()
list(LENGTH svgs n_svg)
list(LENGTH recipes n_sfx)
message(STATUS "asset pipeline: ${n_svg} pictures, ${n_sfx} sounds checked")
