# Run by cpack once a package's files are staged (its External generator,
# CPACK_EXTERNAL_PACKAGE_SCRIPT, with the release's time and the usual
# modes of cpack_staging.cmake): the staged folder as
# CPACK_PACKAGE_FILE_NAME.zip, by zip_folder.py (entries sorted by name, so
# that two builds give the same bytes on any file system; CPack's own zip
# takes them in the order the folder lists them), and where the package is
# Windows', as CPACK_PACKAGE_FILE_NAME.msi too, by make_msi.py; cpack then
# copies them to the package directory.
set(zip ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
execute_process(
  COMMAND ${CPACK_TRELVAND_ZIP_FOLDER} ${CPACK_TEMPORARY_DIRECTORY} ${zip}
          ${CPACK_PACKAGE_FILE_NAME}
  COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip})
if(DEFINED CPACK_TRELVAND_MAKE_MSI)
  # (It reads the product's names, version and icon from the build's CPack
  # configuration, beside CPackConfig.cmake.)
  set(msi ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
  cmake_path(GET CPACK_OUTPUT_CONFIG_FILE PARENT_PATH build)
  execute_process(
    COMMAND ${CPACK_TRELVAND_MAKE_MSI} ${build} ${CPACK_TEMPORARY_DIRECTORY} ${msi}
    COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND CPACK_EXTERNAL_BUILT_PACKAGES ${msi})
endif()
