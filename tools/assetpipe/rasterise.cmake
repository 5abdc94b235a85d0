# Rasterises one SVG at its declared size:
#   cmake -DRSVG=<rsvg-convert> -DSVG=<in.svg> -DPNG=<out.png> -DSCALE_MILLI=<n> -P rasterise.cmake
# rsvg-convert's exit status is not trusted alone: the result must be a PNG of
# exactly the declared size, or the build fails naming the picture. The PNG is
# written beside its target and renamed, so a failure never leaves a file the
# build would take as up to date.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/svgsize.cmake)

if(NOT RSVG OR NOT EXISTS "${RSVG}")
  message(FATAL_ERROR "${SVG}: rsvg-convert not found (install the librsvg2-bin package)")
endif()
zelk_svg_size("${SVG}" "${SCALE_MILLI}" width height)

get_filename_component(dir "${PNG}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
set(part "${PNG}.part")
file(REMOVE "${part}")
execute_process(
  COMMAND "${RSVG}" --width ${width} --height ${height} --output "${part}" "${SVG}"
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
string(STRIP "${err}" err)
zelk_png_size("${part}" got_w got_h)
if(NOT rc EQUAL 0 OR err MATCHES "[Ee]rror")
  file(REMOVE "${part}")
  message(FATAL_ERROR "${SVG}: rsvg-convert failed (${rc}): ${err}")
endif()
if(NOT got_w STREQUAL width OR NOT got_h STREQUAL height)
  file(REMOVE "${part}")
  message(FATAL_ERROR "${SVG}: expected a ${width}x${height} PNG, rsvg-convert made '${got_w}x${got_h}' ${err}")
endif()
file(RENAME "${part}" "${PNG}")
