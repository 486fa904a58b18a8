# The Windows console edition: korv.exe, a native Win32 console program,
# built with mingw-w64 (the windows preset and cmake/mingw-w64-x86_64.cmake).
# The platform of the Windows console and its composition root; the POSIX
# platform and its tests are not part of this build.

enable_language(RC)

korv_library(korv_win32 src/platform/win32)
target_link_libraries(korv_win32 PUBLIC korv_console korv_runtime)

# The version resource and the application manifest, from the version and
# the copyright and licence that --version gives (cmake/licence.cmake).
set(korv_resource_copyright "${KORV_COPYRIGHT}")
set(korv_resource_licence "Free software under the ${KORV_LICENSE} licence; no warranty")
set(korv_version_quad ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(korv_version_commas
    ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
set(korv_manifest ${CMAKE_BINARY_DIR}/windows-resource/korv.exe.manifest)
configure_file(src/platform/win32/korv.exe.manifest.in ${korv_manifest} @ONLY)
configure_file(src/platform/win32/korv.rc.in ${CMAKE_BINARY_DIR}/windows-resource/korv.rc @ONLY)

add_executable(korv src/app/windows_main.cpp ${CMAKE_BINARY_DIR}/windows-resource/korv.rc)
target_link_libraries(korv PRIVATE korv_run korv_win32)
target_compile_definitions(korv PRIVATE KORV_VERSION="${PROJECT_VERSION}")
# The entry is wmain: the arguments in UTF-16, as the console gives them.
target_link_options(korv PRIVATE -municode)
install(TARGETS korv RUNTIME DESTINATION .)

# GoogleTest from its sources (Debian: googletest), built with this
# toolchain: the host's libgtest is no Windows library.
set(KORV_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources")
if(KORV_TESTS AND EXISTS ${KORV_GTEST_SOURCE}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${KORV_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own code is not held to korv's warnings.
  target_compile_options(gtest PRIVATE -Wno-error)
  target_compile_options(gtest_main PRIVATE -Wno-error)
  set(GTest_FOUND TRUE)
endif()
