# korv's copyright and licence, read once from LICENSE for everything that
# names them: the --version text, the Debian copyright file, the browser
# page's notices and the Windows program's version resource.
#
#   KORV_COPYRIGHT         "Copyright (C) <year> <holder>", the --version line
#   KORV_COPYRIGHT_HOLDER  "<year> <holder>", as Debian's copyright file has it
#   KORV_LICENSE           the licence's short name, "MIT"
#   KORV_LICENSE_URL       where its text is published
#   korv_licence_body      LICENSE's text below the copyright line

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE korv_licence)
if(NOT korv_licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR
          "LICENSE is not \"MIT License\", a line \"Copyright (c) <year> <holder>\" and the licence")
endif()
set(KORV_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
set(korv_licence_body "${CMAKE_MATCH_2}")
set(KORV_COPYRIGHT "Copyright (C) ${KORV_COPYRIGHT_HOLDER}")
set(KORV_LICENSE MIT)
set(KORV_LICENSE_URL https://opensource.org/licenses/MIT)
