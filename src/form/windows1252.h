// The 8-bit text of the home code page that the number reader works on.
#ifndef TRELVAND_FORM_WINDOWS1252_H_
#define TRELVAND_FORM_WINDOWS1252_H_

#include <string>
#include <string_view>

namespace form {

// UTF-8 to the 8-bit text the number reader works on: one byte per code
// point, a character that Windows-1252 lacks (or a byte that is no UTF-8)
// becomes '?', which no number text accepts, so that error positions still
// name the character the user typed.
//   "100µ" -> "100\xB5"     "2€" -> "2\x80"     "5μ" (Greek mu) -> "5?"
std::string ToWindows1252(std::string_view utf8);

}  // namespace form

#endif  // TRELVAND_FORM_WINDOWS1252_H_
