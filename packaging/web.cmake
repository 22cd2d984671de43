# The web page as a release file, build/trelvand-<version>-web.zip: the
# static site that src/web builds into TRELVAND_WEB_SITE_DIR, as it is, in
# a folder of the zip's name, with the licences of the program and of what
# the site carries (the DejaVu fonts; emscripten's libraries, of which the
# module holds parts, and its run-time in the module's script).
#
# CPack stages it (its External generator, with the release's time and the
# usual modes of cpack_staging.cmake) and web_zip.cmake zips the staged
# folder with zip_folder.py: entries sorted by name, the release's time,
# fixed modes, so that two builds give the same bytes on any file system
# (CPack's own zip takes the entries in the order the folder lists them).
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
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/web_zip.cmake)
set(CPACK_TRELVAND_ZIP_FOLDER /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/zip_folder.py)
set(deb_architecture "")
configure_file(cpack_project.cmake.in cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_project.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cpack_staging.cmake)
include(CPack)
