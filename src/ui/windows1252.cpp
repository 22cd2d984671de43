#include "ui/windows1252.h"

#include <QList>
#include <array>

namespace window {

namespace {

// Written out here rather than taken from QStringEncoder("windows-1252"):
// Qt 6.4 knows that name only through ICU, which the Windows build's Qt
// lacks (measured: valid on Debian's Qt, invalid under the Windows build,
// where the encoder would write nothing).
//
// The code points of the bytes 0x80 to 0x9F; 0 where the code page leaves
// the byte undefined. The other bytes stand for the code point of their own
// value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char ByteFor(char32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    return static_cast<char>(code_point);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == code_point) {
      return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

}  // namespace

std::string ToWindows1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const uint code_point : text.toUcs4()) {
    bytes += ByteFor(static_cast<char32_t>(code_point));
  }
  return bytes;
}

}  // namespace window
