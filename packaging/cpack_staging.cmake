# Run by cpack once it has installed a package's files into its staging
# folder (CPACK_PRE_BUILD_SCRIPTS): every file and folder gets the
# release's time (SOURCE_DATE_EPOCH, set by the project file) and the
# permissions of a package whatever the umask of the build was, rw-r--r--,
# and rwxr-xr-x for folders and programs.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "cpack_staging.cmake: SOURCE_DATE_EPOCH is not set")
endif()
execute_process(
  COMMAND chmod -R u+rwX,go=rX ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec
          touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
  COMMAND_ERROR_IS_FATAL ANY)
