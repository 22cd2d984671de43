# The Windows program installed like any Windows program: Trelvand.exe with
# the Qt DLLs and the one platform plugin it needs, the MinGW-w64 run-time
# DLLs those need, and the licences of all of it, in one folder; the NSIS
# installer that CPack makes from that folder, and the portable zip and the
# Windows Installer package that staged_packages.cmake makes from it.

# The program and the windows platform plugin, with every DLL they import
# that is not part of Windows: Qt's (qt-dlls.txt), and the MinGW-w64
# run-time that Qt's DLLs were linked with (mingw-runtime-dlls.txt; the
# installer's test checks that nothing is missing).
# (Qt 6.8 makes the plugins' targets only when asked to.)
set(QT_SKIP_AUTO_PLUGIN_INCLUSION OFF)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
install(TARGETS Trelvand RUNTIME DESTINATION .)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/qt-dlls.txt qt_dlls REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/qt-dlls.txt)
foreach(line IN LISTS qt_dlls)
  string(REGEX MATCH "^([^ ]+) +([^ ]+)" file_and_target "${line}")
  cmake_path(GET CMAKE_MATCH_1 PARENT_PATH folder)
  if(folder STREQUAL "")
    set(folder .)
  endif()
  install(IMPORTED_RUNTIME_ARTIFACTS ${CMAKE_MATCH_2}
    LIBRARY DESTINATION ${folder} RUNTIME DESTINATION ${folder})
endforeach()
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/mingw-runtime-dlls.txt runtime_dlls REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/mingw-runtime-dlls.txt)
foreach(dll IN LISTS runtime_dlls)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  install(FILES ${path} DESTINATION .)
endforeach()

# The licences: the program's, Qt's (with where its source comes from and
# how it was built), the fonts' built into the program.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_root ${qt_core_dll} DIRECTORY)
get_filename_component(qt_root ${qt_root} DIRECTORY)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME Trelvand-LICENSE.txt)
install(DIRECTORY ${qt_root}/licenses/ DESTINATION licenses/Qt)
install(FILES /usr/share/doc/fonts-dejavu-core/copyright
  DESTINATION licenses RENAME DejaVu-fonts-LICENSE.txt)

# A stripped install (the packages') strips the DLLs too.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
    foreach(dll IN LISTS dlls)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# The installer (NSIS), the portable copy (zip) and the Windows Installer
# package (make_msi.py), build/trelvand-<version>-win64.*.
set(CPACK_GENERATOR NSIS External)
# The MSI installs into CPACK_PACKAGE_INSTALL_DIRECTORY, with the icon below.
set(CPACK_TRELVAND_MAKE_MSI /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/make_msi.py)
set(CPACK_PACKAGE_FILE_NAME trelvand-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Trelvand)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Trelvand)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# A Start-menu entry for the program, shown with the program's own icon.
set(CPACK_PACKAGE_EXECUTABLES Trelvand Trelvand)
get_target_property(icon_ico trelvand_icons TRELVAND_ICON_ICO)
set(CPACK_TRELVAND_ICON ${icon_ico})
# A 64-bit installer: it writes the 64-bit registry, into the 64-bit
# Program Files when it installs for every user. It installs for one user
# or for all: its own template, nsis/NSIS.template.in, which CPack finds
# first on the module path.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The files compressed as one stream: a tenth smaller than file by file.
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/nsis)
set(CPACK_NSIS_MUI_ICON ${icon_ico})
set(CPACK_NSIS_MUI_UNIICON ${icon_ico})
set(CPACK_NSIS_INSTALLED_ICON_NAME Trelvand.exe)
set(CPACK_NSIS_DISPLAY_NAME Trelvand)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# The release's time on every file, and the same permissions whatever the
# umask (the zip records them).
set(deb_architecture "")
configure_file(cpack_project.cmake.in cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_project.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cpack_staging.cmake)
include(CPack)
