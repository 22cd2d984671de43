# The cross builds on an x86-64 Debian host, one recipe for every target,
# chosen by TRELVAND_TARGET, the target's GNU triple (the presets set it):
#
#   aarch64-linux-gnu    64-bit Arm Linux (Debian arm64)
#   arm-linux-gnueabihf  32-bit Arm Linux (Debian armhf)
#   i686-linux-gnu       32-bit x86 Linux: the numeric core and its tests
#                        only, linked statically, run on the host itself
#                        (or under qemu-i386 where its kernel refuses them)
#   x86_64-w64-mingw32   64-bit Windows
#
# Compiler: Debian's cross compiler of that triple (for Windows the MinGW-w64
# one with the posix thread model). moc, uic and rcc are the host's.
#
# Linux targets take their libraries from Debian's packages of that
# architecture, installed beside the host's (multiarch); Qt's headers and
# CMake files come from the architecture's qt6-base-dev package unpacked
# into build/qt-TRIPLE (it cannot be installed beside the host's). Windows
# takes Qt from the build that scripts/build-windows-qt keeps in a cache and
# links to build/qt-x86_64-w64-mingw32.
#
# Test programs run in emulation: qemu-user for Linux targets, wine64 for
# Windows; 32-bit x86 programs run on the x86-64 processor as they are,
# where the host's kernel runs them (cmake/target_runner.cmake tries).
# scripts/install-deps --aarch64, --armhf, --i386 or --windows sets all of
# this up.

set(TRELVAND_TARGET "" CACHE STRING "GNU triple of the cross build's target")
# try_compile projects read this file again; they need the triple too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TRELVAND_TARGET TRELVAND_BUILDING_QT)

if(TRELVAND_TARGET STREQUAL "aarch64-linux-gnu")
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(qemu qemu-aarch64)
  set(preset aarch64)
elseif(TRELVAND_TARGET STREQUAL "arm-linux-gnueabihf")
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(qemu qemu-arm)
  set(preset armhf)
  # GCC notes at every std::vector iterator passed by value that GCC 7.1
  # changed how it is passed; that matters only beside code built by an
  # older GCC, and every library here comes from Debian 12's GCC 12.
  set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
elseif(TRELVAND_TARGET STREQUAL "i686-linux-gnu")
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR i686)
  # No Qt and no i386 libraries: the preset builds the core alone, and its
  # static programs need nothing of the host. They run on the processor as
  # they are; qemu-i386 only where the kernel refuses 32-bit programs.
  set(core_only TRUE)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
  set(TRELVAND_FALLBACK_EMULATOR qemu-i386)
elseif(TRELVAND_TARGET STREQUAL "x86_64-w64-mingw32")
  set(CMAKE_SYSTEM_NAME Windows)
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  message(FATAL_ERROR "cmake/cross.cmake: unknown TRELVAND_TARGET '${TRELVAND_TARGET}' "
    "(aarch64-linux-gnu, arm-linux-gnueabihf, i686-linux-gnu or x86_64-w64-mingw32)")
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
  set(qt_setup "scripts/build-windows-qt")
  list(APPEND CMAKE_PREFIX_PATH "${TRELVAND_TARGET_QT_ROOT}")
  list(APPEND CMAKE_FIND_ROOT_PATH "${TRELVAND_TARGET_QT_ROOT}")
  # Every test program runs under Wine, with Qt's DLLs and plugins and the
  # cross compiler's run-time DLLs on its path.
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/with-wine")
else()
  set(CMAKE_C_COMPILER ${TRELVAND_TARGET}-gcc)
  set(CMAKE_CXX_COMPILER ${TRELVAND_TARGET}-g++)
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT core_only)
  set(CMAKE_LIBRARY_ARCHITECTURE ${TRELVAND_TARGET})
  set(qt_config "${TRELVAND_TARGET_QT_ROOT}/usr/lib/${TRELVAND_TARGET}/cmake/Qt6/Qt6Config.cmake")
  set(qt_setup "scripts/install-deps --${preset}")
  list(APPEND CMAKE_PREFIX_PATH "${TRELVAND_TARGET_QT_ROOT}/usr")
  # The target's Qt plugins that are not installed on the host (the qt6ct
  # theme), for the tests that load them.
  set(TRELVAND_TARGET_QT_PLUGINS "${TRELVAND_TARGET_QT_ROOT}/usr/lib/${TRELVAND_TARGET}/qt6/plugins")
  # pkg-config reads the target's package descriptions only.
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${TRELVAND_TARGET}/pkgconfig:/usr/share/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  # The target's loader and libraries are the host's multiarch ones.
  find_program(TRELVAND_QEMU ${qemu} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${TRELVAND_QEMU};-L;/")
endif()

if(DEFINED qt_config AND NOT TRELVAND_BUILDING_QT AND NOT EXISTS "${qt_config}")
  message(FATAL_ERROR "No Qt for ${TRELVAND_TARGET} in ${TRELVAND_TARGET_QT_ROOT}: "
    "run ${qt_setup}")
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
