# The web page as a release file, build/trelvand-<version>-web.zip: the
# static site that src/web builds into TRELVAND_WEB_SITE_DIR, as it is, in
# a folder of the zip's name, with the licences of the program and of what
# the site carries (the DejaVu fonts; emscripten's libraries, of which the
# module holds parts, and its run-time in the module's script).
#
# CPack stages it and zips the staged folder (its External generator,
# staged_packages.cmake).
install(DIRECTORY ${TRELVAND_WEB_SITE_DIR}/ DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME Trelvand-LICENSE.txt)
install(FILES /usr/share/doc/fonts-dejavu-core/copyright
  DESTINATION licenses RENAME DejaVu-fonts-LICENSE.txt)
# Debian's copyright file of emscripten: the licences of its libraries
# (musl, libc++, libc++abi, compiler-rt, dlmalloc) and of its run-time.
install(FILES /usr/share/doc/emscripten/copyright
  DESTINATION licenses RENAME emscripten-LICENSE.txt)

set(CPACK_GENERATOR External)
set(CPACK_PACKAGE_FILE_NAME trelvand-${PROJECT_VERSION}-web)
set(deb_architecture "")
configure_file(cpack_project.cmake.in cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_project.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cpack_staging.cmake)
include(CPack)
