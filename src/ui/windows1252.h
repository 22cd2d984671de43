// The 8-bit text of the home code page that the number reader works on.
#ifndef TRELVAND_UI_WINDOWS1252_H_
#define TRELVAND_UI_WINDOWS1252_H_

#include <QString>
#include <string>

namespace window {

// One byte per character as the user sees it (per Unicode code point, so a
// character outside the Basic Multilingual Plane is one byte too). A
// character that Windows-1252 lacks becomes '?', which no number text
// accepts, so error positions still name the character the user typed.
//   "100µ" -> "100\xB5"     "2€" -> "2\x80"     "5μ" (Greek mu) -> "5?"
std::string ToWindows1252(const QString& text);

}  // namespace window

#endif  // TRELVAND_UI_WINDOWS1252_H_
