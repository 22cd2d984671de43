# The cross builds on an x86-64 Debian host, one recipe for every target.
# A target is its configure preset (CMakePresets.json), which names its GNU
# triple as TRELVAND_TARGET, what it builds, and how its programs run here
# (CMAKE_CROSSCOMPILING_EMULATOR: qemu-user for a Linux target, Wine for
# Windows; or TRELVAND_FALLBACK_EMULATOR, for a target whose programs the
# host's processor runs as they are: cmake/target_runner.cmake). Everything
# else follows from the triple:
#
#   CPU-linux-ABI     a Linux target (CPU aarch64, arm, i686, ...): Debian's
#                     cross compiler TRIPLE-g++ and the libraries of that
#                     architecture, installed beside the host's (multiarch);
#                     Qt's headers and CMake files come from the
#                     architecture's qt6-base-dev package unpacked into
#                     build/qt-TRIPLE (it cannot be installed beside the
#                     host's). A preset that builds no window needs no Qt.
#   CPU-w64-mingw32   Windows: the MinGW-w64 compiler with the posix thread
#                     model, against the Qt that
#                     scripts/setup/build_windows_qt.py keeps in a cache and
#                     links to build/qt-TRIPLE.
#
# moc, uic and rcc are the host's. scripts/setup/install_deps.py PRESET sets
# all of this up.

set(TRELVAND_TARGET "" CACHE STRING "GNU triple of the cross build's target")
# try_compile projects read this file again; they need the triple too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TRELVAND_TARGET TRELVAND_BUILDING_QT
  TRELVAND_BUILD_UI TRELVAND_PRESET)

if(NOT TRELVAND_TARGET MATCHES "^([^-]+)-(.+)$")
  message(FATAL_ERROR "cmake/cross.cmake: TRELVAND_TARGET '${TRELVAND_TARGET}' is "
    "no GNU triple; a cross preset of CMakePresets.json sets it")
endif()
set(CMAKE_SYSTEM_PROCESSOR ${CMAKE_MATCH_1})
if(TRELVAND_TARGET MATCHES "-mingw32$")
  set(CMAKE_SYSTEM_NAME Windows)
elseif(TRELVAND_TARGET MATCHES "-linux-")
  set(CMAKE_SYSTEM_NAME Linux)
else()
  message(FATAL_ERROR "cmake/cross.cmake: no recipe for '${TRELVAND_TARGET}' "
    "(a Linux or a MinGW-w64 triple)")
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Windows" AND CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  # Windows' own name for the processor, as CMake reports it there.
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
endif()
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "arm")
  # GCC notes at every std::vector iterator passed by value that GCC 7.1
  # changed how 32-bit Arm passes it; that matters only beside code built by
  # an older GCC, and every library here comes from the release's own GCC.
  set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
endif()
if(NOT DEFINED TRELVAND_PRESET)
  set(TRELVAND_PRESET "the target's preset")
endif()

# The target's emulator must be installed.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
  find_program(emulator_path ${emulator} NO_CACHE)
  if(NOT emulator_path)
    message(FATAL_ERROR "No ${emulator} to run the ${TRELVAND_TARGET} tests: "
      "run scripts/setup/install_deps.py ${TRELVAND_PRESET}")
  endif()
endif()

# The target's Qt: headers, CMake package files and, for Windows, the
# libraries and plugins.
get_filename_component(qt_root "${CMAKE_CURRENT_LIST_DIR}/../build/qt-${TRELVAND_TARGET}" ABSOLUTE)
set(TRELVAND_TARGET_QT_ROOT "${qt_root}" CACHE PATH "The target's Qt package files")

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(CMAKE_C_COMPILER ${TRELVAND_TARGET}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${TRELVAND_TARGET}-g++-posix)
  set(CMAKE_RC_COMPILER ${TRELVAND_TARGET}-windres)
  set(CMAKE_FIND_ROOT_PATH /usr/${TRELVAND_TARGET})
  set(qt_config "${TRELVAND_TARGET_QT_ROOT}/lib/cmake/Qt6/Qt6Config.cmake")
  list(APPEND CMAKE_PREFIX_PATH "${TRELVAND_TARGET_QT_ROOT}")
  list(APPEND CMAKE_FIND_ROOT_PATH "${TRELVAND_TARGET_QT_ROOT}")
else()
  set(CMAKE_C_COMPILER ${TRELVAND_TARGET}-gcc)
  set(CMAKE_CXX_COMPILER ${TRELVAND_TARGET}-g++)
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT TRELVAND_BUILD_UI STREQUAL "OFF")
  set(CMAKE_LIBRARY_ARCHITECTURE ${TRELVAND_TARGET})
  set(qt_config "${TRELVAND_TARGET_QT_ROOT}/usr/lib/${TRELVAND_TARGET}/cmake/Qt6/Qt6Config.cmake")
  list(APPEND CMAKE_PREFIX_PATH "${TRELVAND_TARGET_QT_ROOT}/usr")
  # The target's Qt plugins that are not installed on the host (the qt6ct
  # theme), for the tests that load them.
  set(TRELVAND_TARGET_QT_PLUGINS "${TRELVAND_TARGET_QT_ROOT}/usr/lib/${TRELVAND_TARGET}/qt6/plugins")
  # pkg-config reads the target's package descriptions only.
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${TRELVAND_TARGET}/pkgconfig:/usr/share/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()

if(DEFINED qt_config AND NOT TRELVAND_BUILDING_QT AND NOT EXISTS "${qt_config}")
  message(FATAL_ERROR "No Qt for ${TRELVAND_TARGET} in ${TRELVAND_TARGET_QT_ROOT}: "
    "run scripts/setup/install_deps.py ${TRELVAND_PRESET}")
endif()

# moc, uic and rcc are the host's.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Programs come from the host; libraries, headers and packages from the
# target's places (for Windows from those places only: the host's own
# libraries would not link).
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endif()
