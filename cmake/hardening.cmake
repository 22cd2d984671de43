# Linux builds are hardened as Debian hardens its packages: the compiler and
# linker flags that dpkg-buildflags gives with DEB_BUILD_MAINT_OPTIONS
# hardening=+all, for the target's Debian architecture (the stack protector,
# _FORTIFY_SOURCE, format-string errors, RELRO with BIND_NOW; PIE is
# Debian's compiler default). They are asked for at configure time, so
# that they follow the installed dpkg; only its -g and -O2 are left out,
# since the build type chooses the optimisation and the debug information.
# dpkg-buildflags runs in the source folder: its -ffile-prefix-map writes
# the folder's paths as ".", so that builds in other folders give the same
# bytes.
#
# Builds with sanitizers or libFuzzer (flags with -fsanitize) stay without:
# the sanitizers check the calls that fortification would replace.
# tests/release/check_package.py checks every ELF program of a package for these
# flags' marks.

if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(hardening_default OFF)
else()
  set(hardening_default ON)
endif()
option(TRELVAND_HARDENING "Build with dpkg-buildflags' hardening flags (Linux)"
  ${hardening_default})

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT TRELVAND_HARDENING)
  return()
endif()

find_program(TRELVAND_DPKG_ARCHITECTURE dpkg-architecture REQUIRED)
find_program(TRELVAND_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
# The architecture of the compiler's target: the host's, or a cross
# compiler's.
execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
  OUTPUT_VARIABLE target_gnu_type OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${TRELVAND_DPKG_ARCHITECTURE} -t ${target_gnu_type} -q DEB_HOST_ARCH
  OUTPUT_VARIABLE TRELVAND_DEB_HOST_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)

set(buildflags_environment
  DEB_HOST_ARCH=${TRELVAND_DEB_HOST_ARCH}
  DEB_BUILD_MAINT_OPTIONS=hardening=+all
  "DEB_CPPFLAGS_MAINT_STRIP=-g -O2"
  "DEB_CXXFLAGS_MAINT_STRIP=-g -O2")
set(hardening_summary)
foreach(flags CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${buildflags_environment}
            ${TRELVAND_DPKG_BUILDFLAGS} --get ${flags}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(hardening_${flags} UNIX_COMMAND "${value}")
  string(APPEND hardening_summary " ${flags}: ${value};")
endforeach()
if(NOT hardening_CXXFLAGS MATCHES "-fstack-protector" OR NOT hardening_LDFLAGS MATCHES "relro")
  message(FATAL_ERROR "dpkg-buildflags gave no hardening flags:${hardening_summary}")
endif()
message(STATUS "Hardening for ${TRELVAND_DEB_HOST_ARCH} (dpkg-buildflags):${hardening_summary}")

add_compile_options(${hardening_CPPFLAGS} ${hardening_CXXFLAGS})
add_link_options(${hardening_LDFLAGS})
