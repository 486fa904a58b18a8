# Installation and the Debian package.
#
# `cmake --install` puts the program in bin/ and its manual page in the games
# section of the manual; `cpack -G DEB` in the build directory turns the same
# installation into korv_<version>_<arch>.deb for `apt install ./korv_*.deb`.

include(GNUInstallDirs)

# Debian ships manual pages compressed with gzip -9n (no name, no time stamp,
# so that two builds give the same file); man reads both forms, so without gzip
# the page is installed as it is.
find_program(KORV_GZIP gzip)
set(korv_manpage_source ${CMAKE_CURRENT_SOURCE_DIR}/docs/korv.6)
if(KORV_GZIP)
  set(korv_manpage ${CMAKE_CURRENT_BINARY_DIR}/korv.6.gz)
  add_custom_command(
    OUTPUT ${korv_manpage}
    COMMAND ${CMAKE_COMMAND} -E copy ${korv_manpage_source} ${CMAKE_CURRENT_BINARY_DIR}/korv.6
    COMMAND ${KORV_GZIP} -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/korv.6
    DEPENDS ${korv_manpage_source}
    COMMENT "Compressing the manual page korv.6"
    VERBATIM)
  add_custom_target(korv_manpage ALL DEPENDS ${korv_manpage})
else()
  set(korv_manpage ${korv_manpage_source})
endif()
install(FILES ${korv_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "korv developers <korv@localhost>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "korv developers <korv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "advisor for the take-away game with piles of matches")
# The long description, below the summary in `apt show`; CPack indents its
# lines as the control file wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "korv asks for the number of piles and the number of matches in each, and
tells which moves win: every move that leaves the combined binary digits of
all piles at zero. From a position where every move loses it recommends the
move that leaves the opponent the fewest winning replies. It runs as a
colour dialogue on an xterm-compatible terminal or the Linux console, and
also reads its answers from a pipe. Up to 50 piles of up to 50 matches.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # korv_<version>_<arch>.deb
set(CPACK_STRIP_FILES ON)

# The dependencies come from the libraries the program links, as dpkg-shlibdeps
# finds them; where it is missing, the libraries every C++ program of this
# build needs are named instead.
find_program(KORV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KORV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)

if(KORV_TESTS)
  # Builds the package from this build directory, unpacks it into a scratch
  # root and runs the unpacked program through a pipe.
  add_test(NAME korv_package
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/package_test.sh
                   ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(korv_package PROPERTIES
                       SKIP_RETURN_CODE 77
                       TIMEOUT 600
                       RESOURCE_LOCK korv_build_tree)
endif()
