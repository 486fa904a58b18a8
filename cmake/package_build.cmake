# Read by cpack for each package it makes (CPACK_PROJECT_CONFIG_FILE): the
# component of that kind of package, and the build of what it packages. The
# build directory's installs build nothing (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY),
# so this builds the program, which brings its installed files along, and
# not the tests; cpack's own first step then has nothing left to build.

if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL debian)
elseif(CPACK_GENERATOR STREQUAL "RPM")
  set(CPACK_COMPONENTS_ALL rpm)
endif()

set(korv_build ${CPACK_KORV_CMAKE} --build ${CPACK_KORV_BUILD_DIR} --target korv)
if(CPACK_BUILD_CONFIG)
  list(APPEND korv_build --config ${CPACK_BUILD_CONFIG})
endif()
list(JOIN korv_build " " korv_build_line)
message(STATUS "Building korv and its files: ${korv_build_line}")
execute_process(COMMAND ${korv_build} RESULT_VARIABLE korv_build_status)
if(NOT korv_build_status EQUAL 0)
  message(FATAL_ERROR "The build of korv failed (${korv_build_status}); no package is made")
endif()
