# Installation and the Debian package.
#
# `cmake --install` keeps the GNU layout under its prefix (/usr/local unless
# told otherwise): the program in bin/, its manual page in share/man/man6/ and
# the licence in share/doc/korv/. `cpack -G DEB` in the build directory makes
# korv_<version>-<release>_<arch>.deb for `apt install ./korv_*.deb`, laid out
# as Debian lays out a game: /usr/games/korv, the manual page, and in
# /usr/share/doc/korv/ the copyright file (made from LICENSE) and the
# package's changelog, and lintian's note of the one warning that does not
# apply to a package made outside the Debian archive.

include(GNUInstallDirs)

# The package's maintainer. The default is no one's address (the .invalid
# domain is reserved to be obviously so); whoever hands the package on names
# themselves: -DKORV_PACKAGE_MAINTAINER="Name <address>".
set(KORV_PACKAGE_MAINTAINER "korv developers <korv@korv.invalid>" CACHE STRING
    "The Debian package's maintainer, as Name <address>")
# The Debian revision of this version's package.
set(KORV_PACKAGE_RELEASE 1 CACHE STRING "The Debian package's revision")
set(korv_package_version ${PROJECT_VERSION}-${KORV_PACKAGE_RELEASE})

# Debian ships manual pages and changelogs compressed with gzip -9n (no name,
# no time stamp, so that two builds give the same file). Sets output to the
# file to install: the compressed one, or the source itself where gzip is
# missing (man reads both; the package test then fails on the changelog).
find_program(KORV_GZIP gzip)
function(korv_compressed source name output)
  if(KORV_GZIP)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_CURRENT_BINARY_DIR}/${name}
      COMMAND ${KORV_GZIP} -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/${name}
      DEPENDS ${source}
      COMMENT "Compressing ${name}"
      VERBATIM)
    add_custom_target(korv_compress_${name} ALL DEPENDS ${compressed})
    set(${output} ${compressed} PARENT_SCOPE)
  else()
    set(${output} ${source} PARENT_SCOPE)
  endif()
endfunction()

korv_compressed(${CMAKE_CURRENT_SOURCE_DIR}/docs/korv.6 korv.6 korv_manpage)

# The copyright file in Debian's machine-readable form, from LICENSE
# (cmake/licence.cmake): its copyright line, and its text as the licence
# (Debian calls this MIT text "Expat"), each line indented, an empty one
# written ".".
string(REPLACE "\n\n" "\n.\n" korv_licence_text "${korv_licence_body}")
string(REPLACE "\n" "\n " korv_licence_text " ${korv_licence_text}")
set(korv_copyright ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright)
file(WRITE ${korv_copyright}
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: korv\n"
     "\n"
     "Files: *\n"
     "Copyright: ${KORV_COPYRIGHT_HOLDER}\n"
     "License: Expat\n"
     "${korv_licence_text}\n")

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog.in
               ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian @ONLY)
korv_compressed(${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian changelog.Debian korv_changelog)

# cmake --install: the GNU layout (the program itself is installed with its
# target, in bin/).
install(FILES ${korv_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package: a component that only cpack installs, under /usr.
install(TARGETS korv RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${korv_manpage} DESTINATION share/man/man6 COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${korv_copyright} ${korv_changelog} DESTINATION share/doc/korv
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/lintian-overrides DESTINATION share/lintian/overrides
        RENAME korv COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KORV_PACKAGE_RELEASE})
set(CPACK_PACKAGE_CONTACT "${KORV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORV_PACKAGE_MAINTAINER}")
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
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # korv_<version>-<release>_<arch>.deb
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
  # Builds the package from this build directory, checks its fields, layout,
  # copyright and changelog, runs the unpacked program and asks lintian.
  add_test(NAME korv_package
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/package_test.sh
                   ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND}
                   ${KORV_PACKAGE_MAINTAINER})
  # Installs it with apt and removes it again (as root where korv is not
  # installed; skipped otherwise).
  add_test(NAME korv_package_install
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/package_install_test.sh
                   ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
  # cmake --install into a scratch root: the GNU layout under the prefix.
  add_test(NAME korv_install
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/install_test.sh
                   ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND})
  set_tests_properties(korv_package korv_package_install korv_install PROPERTIES
                       SKIP_RETURN_CODE 77
                       TIMEOUT 600
                       RESOURCE_LOCK korv_build_tree)
endif()
