# The release being built is the newest entry of packaging/changelog: its
# version must be the project's, and its time is the release's time,
# SOURCE_DATE_EPOCH (reproducible-builds.org): the date of the metainfo's
# release, and the time that every file of the packages carries, so that
# two builds of one release give the same bytes wherever and whenever they
# run.
#   TRELVAND_SOURCE_DATE_EPOCH  the entry's time, in seconds since 1970
#   TRELVAND_RELEASE_DATE       its day, YYYY-MM-DD (UTC)

find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)
set(changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
foreach(field Version Timestamp)
  execute_process(
    COMMAND ${DPKG_PARSECHANGELOG} -l ${changelog} -S ${field}
    OUTPUT_VARIABLE changelog_${field} OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT changelog_Version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the newest entry is ${changelog_Version}, "
                      "the project is ${PROJECT_VERSION}: add an entry for it")
endif()
set(TRELVAND_SOURCE_DATE_EPOCH ${changelog_Timestamp})

# string(TIMESTAMP) formats the time that SOURCE_DATE_EPOCH names, when it is
# set: the entry's time, for this one call. The environment is then as it
# was: without the variable when it had none (an empty one, which
# set(ENV{...} "") leaves, is an error to clang 16 and later, at every
# compile of the configure checks that follow).
set(source_date_epoch_was_set OFF)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date_epoch_was_set ON)
  set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${TRELVAND_SOURCE_DATE_EPOCH})
string(TIMESTAMP TRELVAND_RELEASE_DATE "%Y-%m-%d" UTC)
if(source_date_epoch_was_set)
  set(ENV{SOURCE_DATE_EPOCH} "${source_date_epoch}")
else()
  unset(ENV{SOURCE_DATE_EPOCH})
endif()

# The build's tools that write a time into what they make take it from
# SOURCE_DATE_EPOCH, and run with it in their environment: rcc, the time of
# each file in a resource (every custom command), and the MinGW-w64 linker,
# the time stamp in a Windows program's header. (Debian's GNU linker for
# ELF writes no time.) The packages' times are CPack's: packaging/.
set(source_date_launcher
  ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TRELVAND_SOURCE_DATE_EPOCH})
# (A rule launcher is one command line, its words joined by blanks.)
list(JOIN source_date_launcher " " source_date_rule_launcher)
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${source_date_rule_launcher}")
if(WIN32 AND NOT CMAKE_CXX_LINKER_LAUNCHER)
  set(CMAKE_CXX_LINKER_LAUNCHER ${source_date_launcher})
endif()
