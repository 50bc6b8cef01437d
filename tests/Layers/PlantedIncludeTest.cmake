# The layer check passes on the tree as it is, and fails, naming the file and
# the include, on a copy of it in a temporary folder where a file of src/Game
# includes a header of src/App (and where src/Engine includes src/Library).
#   cmake -DSOURCE_DIR=<project folder> -P PlantedIncludeTest.cmake
set(check "${SOURCE_DIR}/cmake/CheckLayers.cmake")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -P ${check}
  RESULT_VARIABLE result ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The check fails on the tree as it is:\n${output}")
endif()

string(RANDOM LENGTH 12 suffix)
set(base "$ENV{TMPDIR}")
if(NOT base)
  set(base "/tmp")
endif()
set(copy "${base}/skyrung-layers-${suffix}")
file(MAKE_DIRECTORY "${copy}")

# name | file to plant in (relative to src/) | the line planted
set(cases
  "game-into-app|Game/GameController.cpp|#include \"App/AppController.h\""
  "game-header-into-app|Game/Persons/Person.h|  #  include <App/Ui/Menus/MenusController.h>"
  "engine-into-library|Engine/Core/Time.cpp|#include \"Library/Messenger.h\"")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 target)
  list(GET parts 2 planted)
  set(tree "${copy}/${name}")
  file(COPY "${SOURCE_DIR}/src" DESTINATION "${tree}")
  file(READ "${tree}/src/${target}" text)
  file(WRITE "${tree}/src/${target}" "${planted}\n${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${check}
    RESULT_VARIABLE result ERROR_VARIABLE output)
  if(result EQUAL 0)
    list(APPEND failures "${name}: the check passed")
  elseif(NOT output MATCHES "src/${target}")
    list(APPEND failures "${name}: the message does not name src/${target}:\n${output}")
  endif()
endforeach()

# A folder without src/ is a clear error, not a pass.
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${copy}/nowhere -P ${check}
  RESULT_VARIABLE result ERROR_VARIABLE output)
if(result EQUAL 0 OR NOT output MATCHES "is not a folder")
  list(APPEND failures "missing folder: ${output}")
endif()

file(REMOVE_RECURSE "${copy}")
if(failures)
  list(JOIN failures "\n" report)
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "The layer check catches every planted include")
