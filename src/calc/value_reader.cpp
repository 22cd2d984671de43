#include "calc/value_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "calc/checked_ops.h"
#include "calc/powers_of_ten.h"
#include "calc/unit_prefixes.h"

namespace calc {
namespace {

// What a byte can stand for besides itself: 1 + the index of a prefix letter
// in kUnitPrefixes, kCommaMark for the comma, 0 for every other byte.
constexpr unsigned char kCommaMark = kUnitPrefixes.size() + 1;

constexpr std::array<unsigned char, 256> MakeMarks() {
  std::array<unsigned char, 256> marks{};
  for (std::size_t i = 0; i < kUnitPrefixes.size(); ++i) {
    marks[static_cast<unsigned char>(kUnitPrefixes[i].letter)] =
        static_cast<unsigned char>(i + 1);
  }
  marks[static_cast<unsigned char>(',')] = kCommaMark;
  return marks;
}
constexpr std::array<unsigned char, 256> kMarks = MakeMarks();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of eight bytes that are all digits, the first the most
// significant; false if any is not a digit. The arithmetic works on all
// eight lanes at once (bytes in little-endian order).
bool ReadEightDigits(const char* p, std::uint64_t& value) {
  std::uint64_t chunk;
  std::memcpy(&chunk, p, 8);
  // Every byte 0x30-0x39: its high nibble is 3, and adding 6 keeps it 3.
  if ((chunk & 0xF0F0F0F0F0F0F0F0ULL) != 0x3030303030303030ULL ||
      ((chunk + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) !=
          0x3030303030303030ULL) {
    return false;
  }
  chunk -= 0x3030303030303030ULL;
  chunk = chunk * 10 + (chunk >> 8);  // pairs of digits in every other byte
  value = (((chunk & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
           (((chunk >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
          32;
  return true;
}

int PositionOf(std::size_t index) {
  // Positions past what an int holds are named by the largest int; no user
  // types two gigabytes into a field.
  constexpr std::size_t kMax = std::numeric_limits<int>::max();
  return index >= kMax ? static_cast<int>(kMax) : static_cast<int>(index + 1);
}

// Beyond this many significant digits the mantissa could leave the extended
// range (10^4932 exceeds the largest value); only from there on is each step
// checked.
constexpr std::size_t kSafeMantissaDigits = 4900;

// Largest v for which v * 10 + 9 still fits in 64 bits: up to there the
// extended steps v * 10 + d are exact, so integer arithmetic gives the same
// bits much faster.
constexpr std::uint64_t kExactAccumulatorLimit =
    (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

// Takes the mantissa's digits in as v = v * 10 + d, each step rounded to
// extended.
class MantissaAccumulator {
 public:
  // Steps that cannot fault, taken while the text is scanned. Returns false
  // once the mantissa is too long for them; the caller then starts over with
  // TakeChecked after the whole text has proved well-formed.
  bool Take(unsigned d) {
    if (!inexact_) {
      if (exact_ <= kExactAccumulatorLimit) {
        exact_ = exact_ * 10 + d;
        return true;
      }
      inexact_ = true;
      value_ = static_cast<Extended>(exact_);
    }
    // The exact phase took at most 20 significant digits.
    if (++inexact_steps_ > kSafeMantissaDigits - 20) return false;
    value_ = value_ * 10 + static_cast<Extended>(d);
    return true;
  }

  void TakeChecked(const char* digits, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned d = static_cast<unsigned>(digits[i] - '0');
      if (!inexact_) {
        if (exact_ <= kExactAccumulatorLimit) {
          exact_ = exact_ * 10 + d;
          continue;
        }
        inexact_ = true;
        value_ = static_cast<Extended>(exact_);
      }
      value_ = CheckedAdd(CheckedMultiply(value_, 10), static_cast<Extended>(d));
    }
  }

  // Eight digits at once, while they still fit the exact phase.
  bool CanTakeEight() const {
    return !inexact_ && exact_ <= kExactEightLimit;
  }
  void TakeEight(std::uint64_t eight_digits) {
    exact_ = exact_ * 100'000'000 + eight_digits;
  }

  Extended value() const {
    return inexact_ ? value_ : static_cast<Extended>(exact_);
  }

 private:
  static constexpr std::uint64_t kExactEightLimit =
      (std::numeric_limits<std::uint64_t>::max() - 99'999'999) / 100'000'000;

  std::uint64_t exact_ = 0;
  bool inexact_ = false;
  std::size_t inexact_steps_ = 0;
  Extended value_ = 0;
};

// Where the parts of a well-formed number text lie, or why it is not one.
struct NumberShape {
  int error_position = 0;  // 0 when the text is well-formed
  bool negative = false;
  const char* integer_digits = nullptr;
  std::size_t integer_count = 0;
  const char* fraction_digits = nullptr;
  std::size_t fraction_count = 0;
  bool exponent_negative = false;
  const char* exponent_digits = nullptr;
  std::size_t exponent_count = 0;
  // The prefix letter that stood in the place of the point, if any.
  const UnitPrefix* inner_prefix = nullptr;
  // The mantissa as far as the scan took it in; complete unless
  // mantissa_too_long.
  MantissaAccumulator mantissa;
  bool mantissa_too_long = false;
};

// Reads the text as the number text it becomes once the first occurrence of
// every prefix letter (unless a trailing letter was taken off) and the first
// comma are replaced by points. The replacement is done while reading: only
// in the place of the point can a replaced byte make a difference (anywhere
// else a point and a letter are both wrong), and a byte there is the first of
// its kind, since nothing but blanks, a sign and digits came before it. So
// one pass over the original text suffices and nothing moves.
class Scanner {
 public:
  Scanner(std::string_view text, bool letters_are_points)
      : text_(text), letters_are_points_(letters_are_points) {}

  void Scan(NumberShape& shape) {
    while (i_ < text_.size() && text_[i_] == ' ') ++i_;
    if (At('+') || At('-')) {
      shape.negative = text_[i_] == '-';
      ++i_;
    }
    if (i_ == text_.size()) return Fail(shape, text_.size());
    shape.integer_digits = text_.data() + i_;
    shape.integer_count = TakeDigits(shape);
    if (AtPoint(shape)) {
      ++i_;
      shape.fraction_digits = text_.data() + i_;
      shape.fraction_count = TakeDigits(shape);
    }
    if (At('E') || At('e')) {
      ++i_;
      if (At('+') || At('-')) {
        shape.exponent_negative = text_[i_] == '-';
        ++i_;
      }
      if (i_ == text_.size()) return Fail(shape, text_.size());
      shape.exponent_digits = text_.data() + i_;
      shape.exponent_count = SkipDigits();
      if (shape.exponent_count == 0) return Fail(shape, i_);
    }
    if (i_ != text_.size()) return Fail(shape, i_);
  }

 private:
  bool At(char c) const { return i_ < text_.size() && text_[i_] == c; }

  std::size_t TakeDigits(NumberShape& shape) {
    const char* const start = text_.data() + i_;
    const char* const end = text_.data() + text_.size();
    const char* p = start;
    // Locals, not the shape's members: the compiler must assume that every
    // store to a member could change the text's bytes.
    MantissaAccumulator mantissa = shape.mantissa;
    bool too_long = shape.mantissa_too_long;
    std::uint64_t eight;
    while (end - p >= 8 && mantissa.CanTakeEight() && ReadEightDigits(p, eight)) {
      mantissa.TakeEight(eight);
      p += 8;
    }
    for (; p != end && IsDigit(*p); ++p) {
      if (!too_long) too_long = !mantissa.Take(static_cast<unsigned>(*p - '0'));
    }
    shape.mantissa = mantissa;
    shape.mantissa_too_long = too_long;
    i_ += static_cast<std::size_t>(p - start);
    return static_cast<std::size_t>(p - start);
  }

  std::size_t SkipDigits() {
    const std::size_t start = i_;
    while (i_ < text_.size() && IsDigit(text_[i_])) ++i_;
    return i_ - start;
  }

  // Whether the byte at i_ reads as the point: a point, the comma or (without
  // a trailing letter) a prefix letter, whose factor it notes.
  bool AtPoint(NumberShape& shape) {
    if (i_ == text_.size()) return false;
    const char c = text_[i_];
    if (c == '.') return true;
    const unsigned char mark = kMarks[static_cast<unsigned char>(c)];
    if (mark == kCommaMark) return true;
    if (mark == 0 || !letters_are_points_) return false;
    shape.inner_prefix = &kUnitPrefixes[mark - 1];
    return true;
  }

  void Fail(NumberShape& shape, std::size_t index) {
    shape.error_position = PositionOf(index);
  }

  std::string_view text_;
  bool letters_are_points_;
  std::size_t i_ = 0;
};

// The exponent's digits at their full value, saturated far beyond any
// effective exponent that still matters: the saturation bound exceeds the
// longest text by more than kPowerOfTenLimit, so subtracting the count of
// fraction digits keeps every comparison with the limit right.
constexpr std::int64_t kExponentSaturation = 100'000'000'000'000'000;

std::int64_t EffectiveExponent(const NumberShape& shape) {
  std::int64_t exponent = 0;
  for (std::size_t i = 0; i < shape.exponent_count; ++i) {
    exponent = exponent * 10 + (shape.exponent_digits[i] - '0');
    if (exponent >= kExponentSaturation) {
      exponent = kExponentSaturation;
      break;
    }
  }
  if (shape.exponent_negative) exponent = -exponent;
  const std::int64_t fraction_count =
      shape.fraction_count >= static_cast<std::size_t>(kExponentSaturation)
          ? kExponentSaturation
          : static_cast<std::int64_t>(shape.fraction_count);
  return exponent - fraction_count;
}

Extended ValueOf(const NumberShape& shape) {
  Extended value;
  if (shape.mantissa_too_long) {
    MantissaAccumulator mantissa;
    mantissa.TakeChecked(shape.integer_digits, shape.integer_count);
    mantissa.TakeChecked(shape.fraction_digits, shape.fraction_count);
    value = mantissa.value();
  } else {
    value = shape.mantissa.value();
  }

  const std::int64_t exponent = EffectiveExponent(shape);
  if (exponent >= kPowerOfTenLimit) {
    value = std::numeric_limits<Extended>::infinity();
  } else if (exponent <= -kPowerOfTenLimit) {
    value = 0;
  } else if (exponent > 0) {
    value = ScaleByPowerOfTen(value, static_cast<int>(exponent), CheckedMultiply);
  } else if (exponent < 0) {
    // Dividing by powers of ten of 1 and more never faults; underflow to a
    // subnormal or zero is silent.
    value = ScaleByPowerOfTen(value, static_cast<int>(-exponent), CheckedDivide);
  }
  return shape.negative ? -value : value;
}

const UnitPrefix* TrailingPrefix(std::string_view text) {
  if (text.empty()) return nullptr;
  const unsigned char mark = kMarks[static_cast<unsigned char>(text.back())];
  return mark != 0 && mark != kCommaMark ? &kUnitPrefixes[mark - 1] : nullptr;
}

}  // namespace

ValueReading ReadValue(std::string_view text) {
  // A trailing prefix letter gives the scale factor and is taken off; any
  // other letter then stays a letter. Without one, a letter inside the text
  // stands for the point.
  const UnitPrefix* prefix = TrailingPrefix(text);
  if (prefix != nullptr) text.remove_suffix(1);

  NumberShape shape;
  Scanner(text, prefix == nullptr).Scan(shape);
  if (shape.error_position != 0) return {0, shape.error_position};
  if (prefix == nullptr) prefix = shape.inner_prefix;

  const Extended value = ValueOf(shape);
  if (value == 0) return {0, 0};
  // Infinity times a factor stays infinity without a fault.
  return {prefix != nullptr ? CheckedMultiply(value, prefix->factor) : value,
          std::nullopt};
}

}  // namespace calc
