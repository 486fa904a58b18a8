# The Windows console edition: korv.exe, a native Win32 console program,
# built with mingw-w64 (the windows preset and cmake/mingw-w64-x86_64.cmake).
# The platform of the Windows console and its composition root; the POSIX
# platform and its tests are not part of this build.

korv_library(korv_win32 src/platform/win32)
target_link_libraries(korv_win32 PUBLIC korv_console korv_runtime)

add_executable(korv src/app/windows_main.cpp)
target_link_libraries(korv PRIVATE korv_run korv_win32)
target_compile_definitions(korv PRIVATE KORV_VERSION="${PROJECT_VERSION}")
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
