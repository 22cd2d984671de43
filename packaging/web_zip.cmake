# Run by cpack once the web page's files are staged
# (CPACK_EXTERNAL_PACKAGE_SCRIPT, web.cmake): the staged folder as
# CPACK_PACKAGE_FILE_NAME.zip, which cpack then copies to the package
# directory.
set(zip ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
execute_process(
  COMMAND ${CPACK_TRELVAND_ZIP_FOLDER} ${CPACK_TEMPORARY_DIRECTORY} ${zip}
          ${CPACK_PACKAGE_FILE_NAME}
  COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip})
