# Installation and the packages.
#
# `cmake --install` keeps the GNU layout under its prefix (/usr/local unless
# told otherwise): the program in bin/, stripped, its manual page in
# share/man/man6/, the licence and the changelog in share/doc/korv/, the
# desktop entry in share/applications/ with its icon in share/icons/, and the
# AppStream metadata in share/metainfo/.
#
# `cpack -G DEB` in the build directory makes korv_<version>-<release>_<arch>.deb
# for `apt install ./korv_*.deb`, laid out as Debian lays out a game:
# /usr/games/korv, the manual page, the desktop entry, its icon and the
# metadata, and in /usr/share/doc/korv/ the copyright file (made from
# LICENSE), the upstream changelog and the package's own, and lintian's note
# of the one warning that does not apply to a package made outside the Debian
# archive.
# `cpack -G RPM` makes korv-<version>-<release>.<arch>.rpm, in the GNU layout
# under /usr with the licence where Fedora keeps licences.
#
# Either builds the program first, and only the program and its files: not the
# tests (cmake/package_build.cmake).

include(GNUInstallDirs)

# The package's maintainer. The default is no one's address (the .invalid
# domain is reserved to be obviously so); whoever hands the package on names
# themselves: -DKORV_PACKAGE_MAINTAINER="Name <address>".
set(KORV_PACKAGE_MAINTAINER "korv developers <korv@korv.invalid>" CACHE STRING
    "The Debian package's maintainer, as Name <address>")
# The revision of this version's package.
set(KORV_PACKAGE_RELEASE 1 CACHE STRING "The package's revision")
set(korv_package_version ${PROJECT_VERSION}-${KORV_PACKAGE_RELEASE})
# The name of the desktop entry and the AppStream metadata: a reverse domain
# name, here that of the maintainer's default address; whoever hands the
# package on names their own.
set(KORV_APP_ID invalid.korv.korv CACHE STRING
    "The desktop entry's and the AppStream metadata's reverse domain name")

# The installs build nothing (cmake --install never does), and the packages'
# build step builds only the program, which brings its files along: see
# cmake/package_build.cmake. Without this, cpack's first step built every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The release date of this version, from its entry in CHANGELOG.md, for the
# AppStream metadata.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
file(READ ${CMAKE_SOURCE_DIR}/CHANGELOG.md korv_changes)
string(REPLACE "." "\\." korv_version_pattern "${PROJECT_VERSION}")
if(NOT korv_changes MATCHES "\n## ${korv_version_pattern} \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)\n")
  message(FATAL_ERROR "CHANGELOG.md has no entry \"## ${PROJECT_VERSION} (<yyyy-mm-dd>)\" for this version")
endif()
set(KORV_RELEASE_DATE ${CMAKE_MATCH_1})

# The files that are installed beside the program are built with it, so that
# `--target korv` is enough for an install or a package. Debian ships manual
# pages and changelogs compressed with gzip -9n (no name, no time stamp, so
# that two builds give the same file). Sets output to the file to install:
# the compressed one, or the source itself where gzip is missing (man reads
# both; the package test then fails on the changelog).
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
    add_dependencies(korv korv_compress_${name})
    set(${output} ${compressed} PARENT_SCOPE)
  else()
    set(${output} ${source} PARENT_SCOPE)
  endif()
endfunction()

korv_compressed(${CMAKE_CURRENT_SOURCE_DIR}/docs/korv.6 korv.6 korv_manpage)
# The upstream changelog, as Debian names it in the package's documentation.
korv_compressed(${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md changelog korv_upstream_changelog)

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

# The desktop entry (it opens korv in a terminal), its icon, and the AppStream
# metadata of software centres, all named by the reverse domain name.
set(korv_desktop_entry ${CMAKE_CURRENT_BINARY_DIR}/data/${KORV_APP_ID}.desktop)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/korv.desktop.in ${korv_desktop_entry} @ONLY)
set(korv_metainfo ${CMAKE_CURRENT_BINARY_DIR}/data/${KORV_APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/korv.metainfo.xml.in ${korv_metainfo} @ONLY)

# The program, installed stripped as packages install programs (and as
# Debian's tools strip them, without the compiler's .comment and .note
# sections). Further arguments go to install().
function(korv_install_program destination)
  install(TARGETS korv RUNTIME DESTINATION ${destination} ${ARGN})
  if(CMAKE_STRIP)
    install(CODE "
      set(korv_installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/korv\")
      message(STATUS \"Stripping: \${korv_installed}\")
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\${korv_installed}\" COMMAND_ERROR_IS_FATAL ANY)"
      ${ARGN})
  endif()
endfunction()

# cmake --install: the GNU layout.
korv_install_program(${CMAKE_INSTALL_BINDIR})
install(FILES ${korv_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${korv_desktop_entry} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${korv_metainfo} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/korv.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps RENAME ${KORV_APP_ID}.svg)

# The Debian package: a component that only cpack installs, under /usr.
korv_install_program(games COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${korv_manpage} DESTINATION share/man/man6 COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${korv_copyright} ${korv_changelog} ${korv_upstream_changelog} DESTINATION share/doc/korv
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/lintian-overrides DESTINATION share/lintian/overrides
        RENAME korv COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${korv_desktop_entry} DESTINATION share/applications COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${korv_metainfo} DESTINATION share/metainfo COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/korv.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME ${KORV_APP_ID}.svg COMPONENT debian EXCLUDE_FROM_ALL)

# The RPM: the GNU layout under /usr, the licence in /usr/share/licenses/korv.
korv_install_program(bin COMPONENT rpm EXCLUDE_FROM_ALL)
install(FILES ${korv_manpage} DESTINATION share/man/man6 COMPONENT rpm EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md DESTINATION share/doc/korv
        COMPONENT rpm EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE DESTINATION share/licenses/korv
        COMPONENT rpm EXCLUDE_FROM_ALL)
install(FILES ${korv_desktop_entry} DESTINATION share/applications COMPONENT rpm EXCLUDE_FROM_ALL)
install(FILES ${korv_metainfo} DESTINATION share/metainfo COMPONENT rpm EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/korv.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME ${KORV_APP_ID}.svg COMPONENT rpm EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Each generator packages its own component (cmake/package_build.cmake picks it).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_RPM_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PACKAGE_CONTACT "${KORV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "the korv developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "advisor for the take-away game with piles of matches")
# The long description, below the summary in `apt show`; CPack indents its
# lines as the control file wants them.
set(korv_description
    "korv asks for the number of piles and the number of matches in each, and
tells which moves win: every move that leaves the combined binary digits of
all piles at zero. From a position where every move loses it recommends the
move that leaves the opponent the fewest winning replies. It runs as a
colour dialogue on an xterm-compatible terminal or the Linux console, and
also reads its answers from a pipe. Up to 50 piles of up to 50 matches.")

set(CPACK_DEBIAN_PACKAGE_RELEASE ${KORV_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${korv_description}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # korv_<version>-<release>_<arch>.deb
# The dependencies come from the libraries the program links, as dpkg-shlibdeps
# finds them; where it is missing, the libraries every C++ program of this
# build needs are named instead.
find_program(KORV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KORV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

set(CPACK_RPM_PACKAGE_RELEASE ${KORV_PACKAGE_RELEASE})
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Amusements/Games")
set(CPACK_RPM_PACKAGE_SUMMARY "Advisor for the take-away game with piles of matches")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${korv_description}")
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)  # korv-<version>-<release>.<arch>.rpm
# The folders the system's own packages hold are not the package's.
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man6
     /usr/share/applications /usr/share/metainfo /usr/share/licenses /usr/share/icons
     /usr/share/icons/hicolor /usr/share/icons/hicolor/scalable /usr/share/icons/hicolor/scalable/apps)
# The program is stripped by its install: rpmbuild's own debug package and
# its links by build id would need the symbols it no longer has.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define debug_package %{nil}
%define _build_id_links none
%define packager ${KORV_PACKAGE_MAINTAINER}")

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/package_build.cmake)
# What that file needs to know of this build.
set(CPACK_KORV_BUILD_DIR ${CMAKE_BINARY_DIR})
set(CPACK_KORV_CMAKE ${CMAKE_COMMAND})

include(CPack)

# The packages of an instrumented build are no one's to ship (and lack the
# hardening the tests ask for): the sanitizer build runs none of these tests.
if(KORV_TESTS AND NOT KORV_SANITIZE)
  # Builds the package from this build directory, checks its fields, layout,
  # copyright and changelogs, the desktop entry and the metadata, runs the
  # unpacked program and asks lintian.
  add_test(NAME korv_package
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/package_test.sh
                   ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND}
                   ${KORV_PACKAGE_MAINTAINER})
  # Installs it with apt and removes it again (as root where korv is not
  # installed; skipped otherwise).
  add_test(NAME korv_package_install
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/package_install_test.sh
                   ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
  # The RPM, its layout, and rpmlint where it is installed.
  add_test(NAME korv_package_rpm
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/package_rpm_test.sh
                   ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
  # The README's route in a fresh build directory: --target korv, then
  # cmake --install and cpack, which build no test.
  add_test(NAME korv_package_build
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/package_build_test.sh
                   ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${CMAKE_GENERATOR})
  set_tests_properties(korv_package_build PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
  # cmake --install into a scratch root: the GNU layout under the prefix.
  add_test(NAME korv_install
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/install_test.sh
                   ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND})
  set_tests_properties(korv_package korv_package_install korv_package_rpm korv_install PROPERTIES
                       SKIP_RETURN_CODE 77
                       TIMEOUT 600
                       RESOURCE_LOCK korv_build_tree)
endif()
