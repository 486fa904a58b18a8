# The tests of korv.exe under wine (label windows), run by the host's test
# run: a fixture cross-builds korv.exe and its tests with mingw-w64 and makes
# one wine prefix for the run, whose wineserver it keeps running until the
# cleanup stops it. Then the platform-neutral test programs and the tests of
# the Windows console platform run under wine, and the host's own test
# program compares korv.exe's dialogues with this build's korv and plays it
# in tmux. Every test is skipped (77) where wine or mingw-w64 is missing.
#
# The sanitizer build has nothing of its own to check there: these tests run
# in the plain build.
if(KORV_SANITIZE)
  return()
endif()

set(korv_windows_build ${CMAKE_BINARY_DIR}/windows)
set(korv_wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
set(korv_windows_scripts ${CMAKE_SOURCE_DIR}/tests/windows)
find_program(KORV_WINE64_PROGRAM NAMES wine64 PATHS /usr/lib/wine)
if(NOT KORV_WINE64_PROGRAM)
  set(KORV_WINE64_PROGRAM /usr/lib/wine/wine64)
endif()

add_test(NAME windows_build
         COMMAND ${korv_windows_scripts}/cross_build.sh ${CMAKE_SOURCE_DIR} ${korv_windows_build})
add_test(NAME windows_prefix
         COMMAND ${korv_windows_scripts}/wine_prefix.sh start ${korv_wine_prefix})
add_test(NAME windows_prefix_stop
         COMMAND ${korv_windows_scripts}/wine_prefix.sh stop ${korv_wine_prefix})
set_tests_properties(windows_build PROPERTIES FIXTURES_SETUP windows TIMEOUT 1200)
set_tests_properties(windows_prefix PROPERTIES FIXTURES_SETUP windows TIMEOUT 600)
set_tests_properties(windows_prefix_stop PROPERTIES FIXTURES_CLEANUP windows)
set_tests_properties(windows_build windows_prefix windows_prefix_stop PROPERTIES
                     LABELS windows SKIP_RETURN_CODE 77)

# The neutral test programs as they are; the platform's on a real console.
set(korv_windows_programs)
foreach(program test_numeric test_runtime test_console test_game)
  add_test(NAME windows.${program}
           COMMAND ${korv_windows_scripts}/run_under_wine.sh ${korv_windows_build}/${program}.exe)
  list(APPEND korv_windows_programs windows.${program})
endforeach()
add_test(NAME windows.test_win32
         COMMAND ${korv_windows_scripts}/run_under_wine.sh --console
                 ${korv_windows_build}/test_win32.exe)
set_tests_properties(${korv_windows_programs} windows.test_win32 PROPERTIES
                     LABELS windows FIXTURES_REQUIRED windows SKIP_RETURN_CODE 77 TIMEOUT 300
                     ENVIRONMENT WINEPREFIX=${korv_wine_prefix})

# The zip for Windows users, unpacked and played.
add_test(NAME windows.package
         COMMAND ${korv_windows_scripts}/package_test.sh ${korv_windows_build} $<TARGET_FILE:korv>)
set_tests_properties(windows.package PROPERTIES
                     LABELS windows FIXTURES_REQUIRED windows SKIP_RETURN_CODE 77 TIMEOUT 300
                     ENVIRONMENT WINEPREFIX=${korv_wine_prefix})

# The host's own test program: the dialogues against this build's korv, and
# korv.exe played in tmux.
if(NOT GTest_FOUND)
  add_test(NAME windows.test_windows
           COMMAND sh -c "echo 'SKIP: test_windows needs GoogleTest (libgtest-dev), which is not installed'; exit 77")
  set_tests_properties(windows.test_windows PROPERTIES LABELS windows SKIP_RETURN_CODE 77)
  return()
endif()
file(GLOB korv_windows_host_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/host/*.cpp)
add_executable(test_windows ${korv_windows_host_sources})
target_include_directories(test_windows PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(test_windows PRIVATE GTest::gtest GTest::gtest_main)
target_compile_definitions(test_windows PRIVATE
                           KORV_BINARY="$<TARGET_FILE:korv>"
                           KORV_EXE="${korv_windows_build}/korv.exe"
                           KORV_PROBE_EXE="${korv_windows_build}/console_probe.exe"
                           KORV_WINE64="${KORV_WINE64_PROGRAM}")
add_dependencies(test_windows korv)  # the reference of the dialogues
gtest_discover_tests(test_windows TEST_PREFIX windows. DISCOVERY_TIMEOUT 60
                     PROPERTIES LABELS windows FIXTURES_REQUIRED windows TIMEOUT 300
                                ENVIRONMENT WINEPREFIX=${korv_wine_prefix})
