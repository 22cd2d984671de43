# Cross build for 64-bit Arm Linux on an x86-64 Debian host.
#
# Compiler: Debian's aarch64-linux-gnu-gcc/g++. Libraries: Debian's arm64
# packages, installed beside the host's in /usr/lib/aarch64-linux-gnu. Qt's
# headers and CMake package files come from a directory made from the arm64
# qt6-base-dev package (it cannot be installed beside the host's), with the
# host's moc, uic and rcc. Programs built here run under qemu-aarch64, so
# ctest runs every suite through it. scripts/install-deps --aarch64 sets all
# of this up.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The unpacked arm64 qt6-base-dev package; its library links point at the
# arm64 Qt libraries installed on the host.
set(TRELVAND_AARCH64_QT_ROOT "${CMAKE_CURRENT_LIST_DIR}/../build/aarch64-qt"
  CACHE PATH "The unpacked arm64 qt6-base-dev package")
if(NOT EXISTS "${TRELVAND_AARCH64_QT_ROOT}/usr/lib/aarch64-linux-gnu/cmake/Qt6/Qt6Config.cmake")
  message(FATAL_ERROR "No arm64 Qt package files in ${TRELVAND_AARCH64_QT_ROOT}: "
    "run scripts/install-deps --aarch64")
endif()
list(APPEND CMAKE_PREFIX_PATH "${TRELVAND_AARCH64_QT_ROOT}/usr")
# arm64 Qt plugins that are not installed on the host (the qt6ct theme), for
# the tests that load them.
set(TRELVAND_TARGET_QT_PLUGINS
  "${TRELVAND_AARCH64_QT_ROOT}/usr/lib/aarch64-linux-gnu/qt6/plugins")

# moc, uic and rcc are the host's.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Programs come from the host; libraries, headers and packages from the
# arm64 places (the host's /usr and the Qt directory), found through the
# library architecture and the prefix path above.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config reads the arm64 package descriptions only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Every test program runs in user-mode emulation; the arm64 loader and
# libraries are the host's (package libc6:arm64 and the others).
find_program(TRELVAND_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TRELVAND_QEMU_AARCH64};-L;/")
