// The value reader without its fast path, for the tests and the fuzzer,
// which check that both paths give the same bits, positions and faults.
#ifndef TRELVAND_CALC_VALUE_READER_INTERNAL_H_
#define TRELVAND_CALC_VALUE_READER_INTERNAL_H_

#include <string_view>

#include "calc/value_reader.h"

namespace calc::internal {

// ReadValue with every text taken through the full reader, also the common
// texts that ReadValue reads in one tight pass.
ValueReading ReadValueFully(std::string_view text);

}  // namespace calc::internal

#endif  // TRELVAND_CALC_VALUE_READER_INTERNAL_H_
