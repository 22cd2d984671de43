# trelvand::calc_testing: the core's test-support headers (extended_testing.h,
# extended_operands.h, x87_reference.h, value_testing.h), for the test
# suites, the benchmarks and the fuzzers alike. Each user links the core
# library it checks itself.
include_guard(GLOBAL)
add_library(trelvand_calc_testing INTERFACE)
add_library(trelvand::calc_testing ALIAS trelvand_calc_testing)
target_include_directories(trelvand_calc_testing INTERFACE
  ${CMAKE_CURRENT_LIST_DIR})
