# The Windows program installed like any Windows program: Trelvand.exe with
# the Qt DLLs and the one platform plugin it needs, the MinGW-w64 run-time
# DLLs those need, and the licences of all of it, in one folder; the NSIS
# installer and the portable zip that CPack makes from that folder.

# The program and the windows platform plugin, with every DLL they import
# that is not part of Windows: Qt's, and the MinGW-w64 run-time that Qt's
# DLLs were linked with. Windows' own DLLs have other names than these.
find_package(Qt6 REQUIRED COMPONENTS Core Gui)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${CMAKE_OBJDUMP})
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin_dir ${qt_core_dll} DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE runtime_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
  OUTPUT_VARIABLE pthread_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(runtime_dir ${runtime_dll} DIRECTORY)
get_filename_component(pthread_dir ${pthread_dll} DIRECTORY)

install(TARGETS Trelvand RUNTIME_DEPENDENCY_SET trelvand_dlls RUNTIME DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsIntegrationPlugin
  RUNTIME_DEPENDENCY_SET trelvand_dlls
  LIBRARY DESTINATION platforms RUNTIME DESTINATION platforms)
install(RUNTIME_DEPENDENCY_SET trelvand_dlls
  PRE_INCLUDE_REGEXES "^[Qq]t6[A-Za-z]+\\.dll$" "^lib(stdc\\+\\+-6|gcc_s_seh-1|winpthread-1)\\.dll$"
  PRE_EXCLUDE_REGEXES ".*"
  DIRECTORIES ${qt_bin_dir} ${runtime_dir} ${pthread_dir}
  RUNTIME DESTINATION .)

# The licences: the program's, Qt's (with where its source comes from and
# how it was built), the fonts' built into the program.
get_filename_component(qt_root ${qt_bin_dir} DIRECTORY)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME Trelvand-LICENSE.txt)
install(DIRECTORY ${qt_root}/licenses/ DESTINATION licenses/Qt)
install(FILES /usr/share/doc/fonts-dejavu-core/copyright
  DESTINATION licenses RENAME DejaVu-fonts-LICENSE.txt)

# The installer (NSIS) and the portable copy (zip), build/trelvand-<version>-win64.*.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Trelvand)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Trelvand developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reactance calculator for capacitors and inductors")
set(CPACK_PACKAGE_FILE_NAME trelvand-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Trelvand)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Trelvand)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# A Start-menu entry for the program, shown with the program's own icon.
set(CPACK_PACKAGE_EXECUTABLES Trelvand Trelvand)
get_target_property(icon_ico trelvand_icons TRELVAND_ICON_ICO)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${icon_ico})
set(CPACK_NSIS_MUI_UNIICON ${icon_ico})
set(CPACK_NSIS_INSTALLED_ICON_NAME Trelvand.exe)
set(CPACK_NSIS_DISPLAY_NAME Trelvand)
set(CPACK_NSIS_PACKAGE_NAME "Trelvand ${PROJECT_VERSION}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
include(CPack)
