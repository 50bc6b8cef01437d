# Fails when a source file includes a header of a layer above its own.
# The layers, lowest first: Engine < Library < Platform < Game < App < Content.
# A file under src/<Layer> may include "<Other>/..." only for a layer at or
# below its own. Run as a script:
#   cmake -DSOURCE_DIR=<folder holding src/> [-DSTAMP=<file to touch>] -P CheckLayers.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers: SOURCE_DIR is not set")
endif()
if(NOT IS_DIRECTORY "${SOURCE_DIR}/src")
  message(FATAL_ERROR "CheckLayers: ${SOURCE_DIR}/src is not a folder")
endif()

set(layers Engine Library Platform Game App Content)
list(LENGTH layers layer_count)
set(broken "")
set(index 0)
foreach(layer IN LISTS layers)
  # The layers above this one.
  math(EXPR next "${index} + 1")
  set(above "")
  if(next LESS layer_count)
    list(SUBLIST layers ${next} -1 above)
  endif()
  if(above AND IS_DIRECTORY "${SOURCE_DIR}/src/${layer}")
    list(JOIN above "|" above_pattern)
    file(GLOB_RECURSE files LIST_DIRECTORIES false "${SOURCE_DIR}/src/${layer}/*.h"
      "${SOURCE_DIR}/src/${layer}/*.hpp" "${SOURCE_DIR}/src/${layer}/*.cpp")
    foreach(file IN LISTS files)
      file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${above_pattern})/")
      foreach(line IN LISTS includes)
        file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
        string(STRIP "${line}" line)
        list(APPEND broken "  ${relative}: ${line}")
      endforeach()
    endforeach()
  endif()
  math(EXPR index "${index} + 1")
endforeach()

if(broken)
  list(JOIN broken "\n" report)
  message(FATAL_ERROR "A layer includes a header of a layer above it "
    "(Engine < Library < Platform < Game < App < Content):\n${report}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
