# Installs the npm packages of package-lock.json into the build's copy of
# this folder, unless the ones installed there are those of the same lock
# file (its copy beside them says so):
#   cmake -DSOURCE_DIR=tests/web -DBINARY_DIR=... -P npm_packages.cmake
# npm ci takes nothing but what the lock file names, with its checksums,
# from the npm registry.
set(lock ${SOURCE_DIR}/package-lock.json)
set(installed ${BINARY_DIR}/node_modules/.trelvand-package-lock.json)
if(EXISTS ${installed})
  file(SHA256 ${lock} wanted)
  file(SHA256 ${installed} have)
  if(wanted STREQUAL have)
    message(STATUS "The page's npm packages are installed as the lock file says")
    return()
  endif()
endif()
find_program(NPM npm REQUIRED)
file(COPY ${SOURCE_DIR}/package.json ${lock} DESTINATION ${BINARY_DIR})
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY ${BINARY_DIR}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "npm ci failed in ${BINARY_DIR}")
endif()
file(COPY_FILE ${lock} ${installed})
