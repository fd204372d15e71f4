# Each source folder contributes its files to one of the two libraries by glob, so that adding a
# file never means editing a shared list.
function(korvel_add_sources target folder)
  file(GLOB _sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(_sources)
    target_sources(${target} PRIVATE ${_sources})
  endif()
endfunction()

# One test executable per tests/ folder, labelled by the folder's name.
function(korvel_add_test_folder folder label)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _tests)
    return()
  endif()
  string(REPLACE "/" "_" _name ${folder})
  set(_exe ${_name}_tests)
  add_executable(${_exe} ${_tests})
  target_link_libraries(${_exe} PRIVATE korvel_test_support ${ARGN})
  # The SDL flags of the presenter's users change the predefined macros, so those compile their own.
  if("presenter" IN_LIST ARGN)
    target_precompile_headers(${_exe} PRIVATE ${KORVEL_PRECOMPILED_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  else()
    target_precompile_headers(${_exe} REUSE_FROM korvel_test_support)
  endif()
  # Tests run from the build folder: a compiler cache may hand the compiler source paths relative
  # to it, and __FILE__ then is too.
  # A folder may set its own limit (KORVEL_TEST_TIMEOUT_<label>) where its tests start whole programs.
  set(_timeout 60)
  if(DEFINED KORVEL_TEST_TIMEOUT_${label})
    set(_timeout ${KORVEL_TEST_TIMEOUT_${label}})
  endif()
  # And its own group size (KORVEL_TEST_GROUP_SIZE_<label>) where one test runs for a minute.
  set(_group_size ${KORVEL_TEST_GROUP_SIZE})
  if(DEFINED KORVEL_TEST_GROUP_SIZE_${label})
    set(_group_size ${KORVEL_TEST_GROUP_SIZE_${label}})
  endif()
  korvel_discover_test_groups(${_exe}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    GROUP_SIZE ${_group_size}
    PROPERTIES LABELS ${label} TIMEOUT ${_timeout})
endfunction()

# Links the framework into a program or test: whole when it is a static archive, since a record
# type registers itself in its own source file, and JSON that names the type (title data, saved
# records) must find it even where the program never calls into that file.
function(korvel_link_framework target scope)
  if(KORVEL_SHARED_LIBS)
    target_link_libraries(${target} ${scope} korvel)
  else()
    target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,korvel>")
  endif()
endfunction()

# The headers that nearly every source includes, compiled once per library instead of in every
# file: the standard library, nlohmann's JSON and the runtime's tasks, errors, formatting and type
# registry. Tests add GoogleTest.
set(KORVEL_PRECOMPILED_HEADERS
    <algorithm> <cmath> <coroutine> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <string> <string_view> <unordered_map> <utility> <variant> <vector>
    <nlohmann/json.hpp>
    [["platform/runtime/cancellation.h"]] [["platform/runtime/exception.h"]]
    [["platform/runtime/format.h"]] [["platform/runtime/task.h"]]
    [["platform/runtime/type_registry.h"]])
