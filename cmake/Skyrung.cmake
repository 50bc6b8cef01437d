# Shared build helpers.

function(skyrung_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wno-missing-field-initializers)
  if(SKYRUNG_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # A unity build includes each source into a bigger one, so gcc takes a test
  # fixture in an unnamed namespace for a header's and warns about it.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# skyrung_layer(NAME [DIRS <folders...>] [FLAT <folders...>] [DEPS <targets...>])
# A static library made of every .cpp below each of DIRS (recursively) and in
# each of FLAT (that folder only); headers are included as "Layer/Folder/File.h"
# relative to src/.
function(skyrung_layer name)
  cmake_parse_arguments(L "" "" "DIRS;FLAT;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir IN LISTS L_FLAT)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(SKYRUNG_DESKTOP_ONLY_SOURCES)
    list(FILTER sources EXCLUDE REGEX "${SKYRUNG_DESKTOP_ONLY_SOURCES}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    skyrung_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# skyrung_test(NAME DIRS <folders under tests/...> DEPS <targets...> [LABELS <labels...>])
# One GoogleTest program of every .cpp below the folders, registered with CTest.
# Files named Window*Test.cpp open a window and are left out without
# SKYRUNG_WINDOW_TESTS; with SKYRUNG_THREADED_TESTS_ONLY only programs labelled
# "threaded" are made.
function(skyrung_test name)
  cmake_parse_arguments(T "" "" "DIRS;DEPS;LABELS" ${ARGN})
  if(SKYRUNG_THREADED_TESTS_ONLY AND NOT "threaded" IN_LIST T_LABELS)
    return()
  endif()
  set(sources "")
  foreach(dir IN LISTS T_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT SKYRUNG_WINDOW_TESTS)
    list(FILTER sources EXCLUDE REGEX "/Window[^/]*Test\\.cpp$")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} skyrung_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  skyrung_warnings(${name})
  if(NOT SKYRUNG_SANITIZE STREQUAL "")
    target_compile_definitions(${name} PRIVATE SKYRUNG_SANITIZED=1)
  endif()
  if(SKYRUNG_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory>
      <functional> <filesystem>)
  endif()
  # An empty LABELS value would swallow the next property name, so it is added only when given.
  set(properties ENVIRONMENT "SKYRUNG_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ${properties}
    DISCOVERY_TIMEOUT 60)
endfunction()
