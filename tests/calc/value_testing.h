// The value of a number text, for the suites of the core above the reader
// (reactances, display units), which take their operands as texts.
#ifndef TRELVAND_TESTS_CALC_VALUE_TESTING_H_
#define TRELVAND_TESTS_CALC_VALUE_TESTING_H_

#include "calc/extended.h"
#include "calc/value_reader.h"

namespace calc::testing {

// What ReadValue gives for the text ("100u" -> 10^-4); 0 for a rejected one.
inline Extended Read(const char* text) { return ReadValue(text).value; }

}  // namespace calc::testing

#endif  // TRELVAND_TESTS_CALC_VALUE_TESTING_H_
