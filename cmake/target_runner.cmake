# How the tests of a cross build whose programs the host's processor runs as
# they are (32-bit x86 on x86-64) are started. Some x86-64 kernels refuse
# 32-bit programs ("Exec format error") although the processor runs them;
# there the tests run under the emulator that the toolchain file names
# (TRELVAND_FALLBACK_EMULATOR). Decided once, by running a tiny program, and
# kept in the cache as TRELVAND_HOST_RUNS_TARGET; configuring with
# -DTRELVAND_HOST_RUNS_TARGET=OFF takes the emulator's path on any host.
#
# Under an emulator the x87 unit is the emulator's model of it, so
# TRELVAND_X87_IS_EMULATED tells the tests that compare with the hardware to
# stand aside.
include_guard(GLOBAL)
set(TRELVAND_X87_IS_EMULATED OFF)
# A WebAssembly build's programs run under Node.js, which emscripten's
# toolchain file names as the emulator when it finds it. (Its long double
# is no x87 format, so the x87 oracle suite skips itself there.)
if(EMSCRIPTEN AND TRELVAND_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "No node to run the WebAssembly tests: "
    "run scripts/setup/install_deps.py ${TRELVAND_PRESET}")
endif()
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR
   OR NOT TRELVAND_FALLBACK_EMULATOR)
  return()
endif()

if(NOT DEFINED CACHE{TRELVAND_HOST_RUNS_TARGET})
  set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/target_runner)
  file(WRITE ${probe_dir}/probe.cpp "int main() { return 0; }\n")
  try_compile(probe_built ${probe_dir}/build SOURCES ${probe_dir}/probe.cpp
              COPY_FILE ${probe_dir}/probe OUTPUT_VARIABLE probe_log)
  if(NOT probe_built)
    message(FATAL_ERROR "cmake/target_runner.cmake: the ${TRELVAND_TARGET} "
      "compiler cannot build a tiny program:\n${probe_log}")
  endif()
  # A refused program is handed to the shell by execvp, so what it says is
  # the shell's complaint; the exit status is what counts.
  execute_process(COMMAND ${probe_dir}/probe RESULT_VARIABLE probe_result
                  OUTPUT_QUIET ERROR_QUIET)
  if(probe_result STREQUAL "0")
    set(runs ON)
  else()
    set(runs OFF)
    message(NOTICE "This host does not run ${TRELVAND_TARGET} programs (a "
      "tiny one ended with '${probe_result}'): the tests run under "
      "${TRELVAND_FALLBACK_EMULATOR}.")
  endif()
  set(TRELVAND_HOST_RUNS_TARGET ${runs} CACHE BOOL
    "Whether the host runs the target's programs as they are (else under ${TRELVAND_FALLBACK_EMULATOR})")
endif()

if(NOT TRELVAND_HOST_RUNS_TARGET)
  find_program(TRELVAND_QEMU ${TRELVAND_FALLBACK_EMULATOR} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TRELVAND_QEMU})
  set(TRELVAND_X87_IS_EMULATED ON)
endif()
