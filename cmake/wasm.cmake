# The browser edition. Built with Emscripten (the wasm preset), it is the
# static folder web/ of the build directory: the page, korv.js and korv.wasm,
# the terminal component, the font, the icons, the app manifest and the
# service worker, each text file beside its .gz and .br. In the other builds it
# is the test of that page in a headless browser, which builds the folder
# itself and is skipped where Emscripten or Chromium is missing.

if(NOT EMSCRIPTEN)
  # The sanitizers have nothing to check in the page: its test runs in the plain build.
  if(KORV_TESTS AND NOT KORV_SANITIZE)
    add_test(NAME web_page COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run)
    # The 40-column page is compared with this build's terminal edition.
    set_tests_properties(web_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL ON
                                             ENVIRONMENT KORV=$<TARGET_FILE:korv>)
    # The folder carries the licences of what it bundles.
    add_test(NAME web_licences COMMAND ${CMAKE_SOURCE_DIR}/tests/install/web_licences_test.sh ${CMAKE_SOURCE_DIR})
    set_tests_properties(web_licences PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL ON)
  endif()
  return()
endif()

set(KORV_WEB_DIR ${CMAKE_BINARY_DIR}/web)

# The terminal edition has no terminal here.
set_target_properties(korv korv_posix PROPERTIES EXCLUDE_FROM_ALL ON)
# Emscripten's optimizer, run at link time, finds Debian's acorn only by
# NODE_PATH; the preset sets it too, this keeps a build without the preset.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# The module: korv_run for each run, its key waits through Asyncify, so that a
# read of the keyboard gives the page its event loop back until a key comes;
# korv_explain_text for the panel's position given in the page's address.
set(korv_web_library ${CMAKE_SOURCE_DIR}/src/platform/web/korv_library.js)
file(GLOB korv_web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
add_executable(korv_web_module ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp ${korv_web_sources})
target_link_libraries(korv_web_module PRIVATE korv_run korv_terminal)
set_target_properties(korv_web_module PROPERTIES OUTPUT_NAME korv SUFFIX .js
                                          RUNTIME_OUTPUT_DIRECTORY ${KORV_WEB_DIR})
target_link_options(korv_web_module PRIVATE
  -fexceptions
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['korv_page_receive']"
  -sMODULARIZE
  -sEXPORT_NAME=createKorv
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  -sEXPORTED_FUNCTIONS=_korv_run,_korv_explain_text
  -sEXPORTED_RUNTIME_METHODS=ccall
  --js-library=${korv_web_library})
set_property(TARGET korv_web_module APPEND PROPERTY LINK_DEPENDS ${korv_web_library})

# The JavaScript parts, as the committed lock file has them.
find_program(KORV_NPM npm)
if(NOT KORV_NPM)
  message(FATAL_ERROR "The browser edition needs npm (Debian: npm, or Node.js with npm)")
endif()
set(korv_npm_dir ${CMAKE_BINARY_DIR}/npm)
file(MAKE_DIRECTORY ${korv_npm_dir})
set(korv_xterm ${korv_npm_dir}/node_modules/@xterm/xterm)
add_custom_command(
  OUTPUT ${korv_xterm}/lib/xterm.js ${korv_xterm}/css/xterm.css
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/package.json
                                   ${CMAKE_SOURCE_DIR}/web/package-lock.json ${korv_npm_dir}
  COMMAND ${KORV_NPM} ci --no-audit --no-fund --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E touch ${korv_xterm}/lib/xterm.js ${korv_xterm}/css/xterm.css
  WORKING_DIRECTORY ${korv_npm_dir}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/package.json ${CMAKE_SOURCE_DIR}/web/package-lock.json
  COMMENT "npm ci: the terminal component")

# The font: DejaVu Sans Mono with only the glyphs of the PC character set.
set(korv_font_source /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf)
find_program(KORV_FONT_PYTHON python3 HINTS /usr/bin)
execute_process(COMMAND ${KORV_FONT_PYTHON} -c "import fontTools.subset, brotli"
                RESULT_VARIABLE korv_font_tools OUTPUT_QUIET ERROR_QUIET)
if(NOT korv_font_tools EQUAL 0 OR NOT EXISTS ${korv_font_source})
  message(FATAL_ERROR "The browser edition's font needs fonts-dejavu-core, python3-fonttools "
                      "and python3-brotli")
endif()
add_custom_command(
  OUTPUT ${KORV_WEB_DIR}/korv-mono.woff2
  COMMAND ${KORV_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_font.py
          ${CMAKE_SOURCE_DIR}/src/console/character_set.cpp ${korv_font_source}
          ${KORV_WEB_DIR}/korv-mono.woff2
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web_font.py ${CMAKE_SOURCE_DIR}/src/console/character_set.cpp
  COMMENT "The page's font")

set(korv_icons icon-192.png icon-512.png icon-maskable-512.png favicon.ico)
list(TRANSFORM korv_icons PREPEND ${KORV_WEB_DIR}/)
add_custom_command(
  OUTPUT ${korv_icons}
  COMMAND ${KORV_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_icons.py ${KORV_WEB_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web_icons.py
  COMMENT "The page's icons")

# The licences of what the folder bundles, beside it (korv_web_licence_files).
include(${CMAKE_SOURCE_DIR}/cmake/web_licences.cmake)
korv_web_licences(${korv_xterm})

# The folder put together once korv.js and korv.wasm are linked: the page's
# scripts in one file, its styles in the page, the service worker with the
# build's version, and the compressed forms of each file. korv_web, the
# target the wasm preset builds, is the whole folder.
file(GLOB korv_page_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.js ${CMAKE_SOURCE_DIR}/web/*.css
                                              ${CMAKE_SOURCE_DIR}/web/*.html
                                              ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
add_custom_command(
  OUTPUT ${KORV_WEB_DIR}/index.html ${KORV_WEB_DIR}/sw.js ${KORV_WEB_DIR}/page.js
  COMMAND ${KORV_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_pack.py ${CMAKE_SOURCE_DIR}/web
          ${korv_xterm} ${KORV_WEB_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web_pack.py ${korv_page_sources} korv_web_module
          $<TARGET_FILE:korv_web_module> ${KORV_WEB_DIR}/korv-mono.woff2 ${korv_icons}
          ${korv_xterm}/lib/xterm.js ${korv_xterm}/css/xterm.css ${korv_web_licence_files}
  COMMENT "The page's folder")
add_custom_target(korv_web ALL DEPENDS ${KORV_WEB_DIR}/index.html)
