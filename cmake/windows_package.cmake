# The zip for Windows users: `cpack -G ZIP` in the windows build gives
# korv-<version>-win64.zip, one folder of that name holding korv.exe (the
# C++ runtime linked in: no DLLs beside it), README.txt for Windows users
# and the licence, LICENSE.txt. Both texts end their lines in CR LF, as
# Windows' own editors have them. Beside the zip the build writes its
# SHA-256, korv-<version>-win64.zip.sha256, which README.txt tells how to
# check.

set(korv_windows_texts ${CMAKE_BINARY_DIR}/windows-package)
configure_file(${CMAKE_SOURCE_DIR}/docs/windows-readme.txt ${korv_windows_texts}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${korv_windows_texts}/LICENSE.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${korv_windows_texts}/README.txt ${korv_windows_texts}/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME korv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME korv-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)
