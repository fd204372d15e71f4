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
  # Tests run from the build folder: a compiler cache may hand the compiler source paths relative
  # to it, and __FILE__ then is too.
  gtest_discover_tests(${_exe}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS ${label} TIMEOUT 60
    DISCOVERY_TIMEOUT 60)
endfunction()
