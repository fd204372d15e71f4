# Registers a GoogleTest program's tests with ctest in small groups: each group is a few tests of
# one suite, run in one process. A sanitized test process costs most of a second to start and to
# leak-check at exit whatever its test does, so one process per test spent half of the suite's time
# on that. Groups stay small so that the slowest suites still spread over the jobs.
#
#   korvel_discover_test_groups(<target> [WORKING_DIRECTORY dir] [TEST_PREFIX prefix]
#                               [TEST_FILTER gtest-filter] [GROUP_SIZE n] [PROPERTIES name value ...])
#
# TIMEOUT among the properties is per test: a group gets it times its size, and that is also its
# cost, so that a fresh build folder (with no timings yet) starts the longest groups first. The groups are listed
# from the program itself after each build, as gtest_discover_tests does; a test is run alone with
# --gtest_filter and found by `ctest -R` under its suite's name.

set(KORVEL_TEST_GROUP_SIZE 6 CACHE STRING "Tests of one suite that share one test process")
set(_korvel_test_groups_script ${CMAKE_CURRENT_LIST_DIR}/KorvelTestGroupsList.cmake)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_korvel_test_groups_script})

function(korvel_discover_test_groups target)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "WORKING_DIRECTORY;TEST_PREFIX;TEST_FILTER;GROUP_SIZE" "PROPERTIES")
  if(NOT _arg_WORKING_DIRECTORY)
    set(_arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT _arg_GROUP_SIZE)
    set(_arg_GROUP_SIZE ${KORVEL_TEST_GROUP_SIZE})
  endif()
  if(NOT _arg_TEST_FILTER)
    set(_arg_TEST_FILTER "*")
  endif()
  string(MAKE_C_IDENTIFIER "${_arg_TEST_PREFIX}" _prefix_key)
  set(_base ${CMAKE_CURRENT_BINARY_DIR}/${target}_${_prefix_key}groups)
  # The settings go through a file: property values hold characters that a command line mangles.
  set(_settings
"set(_program [==[$<TARGET_FILE:${target}>]==])
set(_directory [==[${_arg_WORKING_DIRECTORY}]==])
set(_prefix [==[${_arg_TEST_PREFIX}]==])
set(_filter [==[${_arg_TEST_FILTER}]==])
set(_properties [==[${_arg_PROPERTIES}]==])
set(_group_size ${_arg_GROUP_SIZE})
set(_output [==[${_base}_tests.cmake]==])
")
  file(GENERATE OUTPUT ${_base}_settings.cmake CONTENT "${_settings}")
  # On the command line so that a change of the settings or of the listing script relists the tests.
  file(MD5 ${_korvel_test_groups_script} _script_hash)
  string(MD5 _settings_hash "${_settings}${_script_hash}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D KORVEL_TEST_GROUPS_SETTINGS=${_base}_settings.cmake
            -D KORVEL_TEST_GROUPS_VERSION=${_settings_hash} -P ${_korvel_test_groups_script}
    VERBATIM)
  file(WRITE ${_base}_include.cmake
"if(EXISTS [==[${_base}_tests.cmake]==])
  include([==[${_base}_tests.cmake]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_base}_include.cmake)
endfunction()
