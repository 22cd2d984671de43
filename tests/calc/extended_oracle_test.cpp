// calc::Extended against the x87 unit: for random operands of every class,
// each operation must give the unit's result bits, or throw the fault the
// unit flags. Only where long double is the x87 format; elsewhere the tests
// are skipped with a message.
//
// TRELVAND_ORACLE_PAIRS sets the number of operand pairs per operation
// (10^7 by default) and TRELVAND_ORACLE_SEED the seed, for longer runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "calc/extended.h"
#include "extended_operands.h"
#include "x87_reference.h"

namespace calc {
namespace {

#if TRELVAND_HAVE_X87

using extended_internal::Outcome;
using testing::Hex;
using testing::OperandSource;
using testing::SameBits;

// An unset or empty variable gives the fallback. Base 0 lets strtoull pick the radix from the
// prefix, so "0x10" means 16, "010" means 8 and "10" means ten.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 0);
}

std::uint64_t Pairs() {
  return FromEnvironment("TRELVAND_ORACLE_PAIRS", 10'000'000);
}
// The tests XOR this with a number of their own, 1 to 7, so one seed reproduces a whole run while
// the operations draw different operand sequences.
std::uint64_t Seed() {
  return FromEnvironment("TRELVAND_ORACLE_SEED", 20261216);
}

const char* FaultName(const std::optional<FloatFault>& fault) {
  return fault ? FloatError(*fault).what() : "no fault";
}

// `fault` is read only when `faulted` is set. The empty optional makes "no fault" a value of its
// own, so Check can compare both sides with a single ==.
std::optional<FloatFault> FaultOf(const Outcome& outcome) {
  if (!outcome.faulted) return std::nullopt;
  return outcome.fault;
}

// Counts the disagreements of a run and keeps the first few for the report.
class Tally {
 public:
  explicit Tally(const char* operation) : operation_(operation) {}

  // The x87 outcome against ours; `operands` describes the inputs.
  template <typename Describe>
  void Check(const x87::Outcome& expected, const Outcome& ours,
             Describe operands) {
    // The unit's status word alone decides whether a fault is expected; the value it left behind
    // is not looked at in that case.
    const std::optional<FloatFault> expected_fault =
        x87::FaultOf(expected.status);
    Count(expected_fault.has_value());
    // These counters cover non-faulting cases only and may overlap: one tiny result can be
    // underflowing, inexact and subnormal at once, so they do not add up to the number of cases.
    if (!expected_fault) {
      // What kind of results the run met, from the unit's own flags.
      if (expected.status & x87::kUnderflow) ++underflows_;
      if (expected.status & x87::kPrecision) ++inexact_;
      if (expected.value.IsNaN()) ++nans_;
      // An exponent field of 0 also covers zero, so a non-zero significand is needed to tell a
      // subnormal from it.
      if ((expected.value.sign_exponent() & kExponentMask) == 0 &&
          expected.value.significand() != 0) {
        ++subnormals_;
      }
    }
    // When a fault is expected, ours must be the same fault; a missing one compares as nullopt and
    // fails. Otherwise ours must not have faulted and the value must agree bit for bit, which
    // tells -0 from 0 and one NaN payload from another.
    const bool same =
        expected_fault ? FaultOf(ours) == expected_fault
                       : !ours.faulted && SameBits(ours.value, expected.value);
    if (same) return;
    // `operands` is called only here, so the text is built for a mismatch and not for each of
    // millions of agreeing pairs.
    Record(
        operands() + ": x87 " +
        (expected_fault ? std::string(FaultName(expected_fault))
                        : Hex(expected.value)) +
        ", ours " +
        (ours.faulted ? std::string(FaultName(ours.fault)) : Hex(ours.value)));
  }

  // Separate from Check because the fcom test compares an order, not an Outcome, and has to count
  // its cases itself.
  void Count(bool faulting) {
    ++cases_;
    if (faulting) ++faults_;
  }

  // Each call raises the mismatch count, but only the first 12 texts are kept, which bounds memory
  // and output when an operation is wrong throughout. One pair may be recorded twice, once by
  // Check and once by the operator check.
  void Record(const std::string& text) {
    ++mismatches_;
    if (examples_.size() < 12) examples_.push_back(text);
  }

  std::uint64_t cases() const { return cases_; }

  void Report() const {
    std::string text;
    for (const std::string& example : examples_) text += "\n  " + example;
    EXPECT_EQ(mismatches_, 0u) << operation_ << ": " << mismatches_ << " of "
                               << cases_ << " differ from the x87 unit" << text;
    // std::uint64_t may be unsigned long, while %llu requires unsigned long long, hence the cast
    // for each argument.
    auto n = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    std::printf(
        "%s: %llu cases (%llu faulting; of the others %llu inexact, %llu "
        "underflowing, %llu subnormal, %llu NaN), %llu differ\n",
        operation_, n(cases_), n(faults_), n(inexact_), n(underflows_),
        n(subnormals_), n(nans_), n(mismatches_));
  }

 private:
  // Not owned: the text must outlive the Tally, as the string literals passed by the tests do.
  const char* operation_;
  std::uint64_t cases_ = 0;
  std::uint64_t faults_ = 0;
  std::uint64_t inexact_ = 0;
  std::uint64_t underflows_ = 0;
  std::uint64_t subnormals_ = 0;
  std::uint64_t nans_ = 0;
  std::uint64_t mismatches_ = 0;
  std::vector<std::string> examples_;
};

// The operator itself must throw exactly when the non-throwing form reports
// a fault; checked on a sample, as each throw costs a microsecond.
template <typename Operator>
void CheckOperatorAgrees(Tally& tally, const Outcome& ours, Operator op,
                         const std::string& operands) {
  try {
    const Extended value = op();
    // The reference here is our own non-throwing outcome, not the unit's, which Check has already
    // compared with it. Returning at all is a mismatch if that outcome was a fault.
    if (ours.faulted || !SameBits(value, ours.value)) {
      tally.Record(operands + ": the operator returned " + Hex(value));
    }
  } catch (const FloatError& error) {
    if (!ours.faulted || error.fault() != ours.fault) {
      tally.Record(operands + ": the operator threw " +
                   FaultName(error.fault()));
    }
  }
}

// Applied as i % 64 == 0, so the first pair is always sampled; the default 10,000,000 pairs give
// 156,250 operator checks.
constexpr std::uint64_t kOperatorSample = 64;

using PairMaker = std::pair<Extended, Extended> (OperandSource::*)();

// Runs one two-operand operation through three forms: the unit's `reference`, the non-throwing
// `ours` and the throwing `op`. `make` chooses the operand generator aimed at that operation's
// hard cases, and `salt` separates its random sequence from the other tests'.
void RunBinary(const char* name, const char* symbol, PairMaker make,
               x87::Outcome (*reference)(Extended, Extended),
               Outcome (*ours)(Extended, Extended),
               Extended (*op)(Extended, Extended), std::uint64_t salt) {
  OperandSource source(Seed() ^ salt);
  Tally tally(name);
  const std::uint64_t pairs = Pairs();
  for (std::uint64_t i = 0; i < pairs; ++i) {
    auto [a, b] = (source.*make)();
    // The generators often give the two operands fixed roles; HalfwayAddend, for one, puts the
    // smaller exponent second. Swapping about one pair in eight also tries the opposite order.
    // `describe` runs after the swap, so a report shows the order really used.
    if (source.Below(8) == 0) std::swap(a, b);
    const Outcome result = ours(a, b);
    auto describe = [&] { return Hex(a) + " " + symbol + " " + Hex(b); };
    tally.Check(reference(a, b), result, describe);
    if (i % kOperatorSample == 0) {
      // The operator call is wrapped in a lambda so that it runs, and may throw, inside the try
      // block of CheckOperatorAgrees.
      CheckOperatorAgrees(
          tally, result, [&] { return op(a, b); }, describe());
    }
  }
  tally.Report();
}

Outcome OursMultiply(Extended a, Extended b) {
  return extended_internal::TryMultiply(a, b);
}
Outcome OursDivide(Extended a, Extended b) {
  return extended_internal::TryDivide(a, b);
}
Outcome OursAdd(Extended a, Extended b) {
  return extended_internal::TryAdd(a, b);
}
Extended OperatorMultiply(Extended a, Extended b) { return a * b; }
Extended OperatorDivide(Extended a, Extended b) { return a / b; }
Extended OperatorAdd(Extended a, Extended b) { return a + b; }

TEST(ExtendedOracleTest, MultiplicationMatchesFmul) {
  RunBinary("fmul", "*", &OperandSource::ForMultiply, x87::Multiply,
            OursMultiply, OperatorMultiply, 1);
}

TEST(ExtendedOracleTest, DivisionMatchesFdiv) {
  RunBinary("fdiv", "/", &OperandSource::ForDivide, x87::Divide, OursDivide,
            OperatorDivide, 2);
}

TEST(ExtendedOracleTest, AdditionMatchesFadd) {
  RunBinary("fadd", "+", &OperandSource::ForAdd, x87::Add, OursAdd, OperatorAdd,
            3);
}

// fcom's condition codes against extended_internal::Order, and each of the
// six comparison operators on a sample.
TEST(ExtendedOracleTest, ComparisonsMatchFcom) {
  OperandSource source(Seed() ^ 4);
  Tally tally("fcom");
  const std::uint64_t pairs = Pairs();
  for (std::uint64_t i = 0; i < pairs; ++i) {
    auto [a, b] = source.ForCompare();
    if (source.Coin()) std::swap(a, b);
    const std::uint16_t status = x87::Compare(a, b);
    // fcom reports its result in these bits: none set for a > b, C0 for a < b, C3 for equal. For a
    // = 1 and b = 2 only C0 is set, so `expected` becomes -1.
    const std::uint16_t codes = status & (x87::kC0 | x87::kC2 | x87::kC3);
    int expected;
    // Tested before the codes, because an unordered comparison sets C0, C2 and C3 as well as the
    // invalid flag.
    if (status & x87::kInvalid) {
      expected = extended_internal::kUnordered;
    } else if (codes == 0) {
      expected = 1;
    } else if (codes == x87::kC0) {
      expected = -1;
    } else if (codes == x87::kC3) {
      expected = 0;
    } else {
      expected = 99;  // unordered without the invalid flag: never from fcom
    }
    const int ours = extended_internal::Order(a, b);
    // Unordered counts as faulting, since the comparison operators must throw for it.
    tally.Count(expected == extended_internal::kUnordered);
    if (ours != expected) {
      tally.Record(Hex(a) + " <=> " + Hex(b) + ": x87 " +
                   std::to_string(expected) + ", ours " + std::to_string(ours));
    }
    if (i % kOperatorSample == 0) {
      try {
        // For an unordered pair the first comparison should throw, which leaves for the handler
        // below before `want` is used. With `ours` = -1, `want` is true for !=, < and <= only.
        const bool all[6] = {a == b, a != b, a<b, a <= b, a> b, a >= b};
        const bool want[6] = {ours == 0, ours != 0, ours<0, ours <= 0, ours> 0,
                              ours >= 0};
        for (int k = 0; k < 6; ++k) {
          // Getting here with an unordered pair means that no comparison threw, which is itself a
          // mismatch. The break keeps it to one record per pair.
          if (all[k] != want[k] || ours == extended_internal::kUnordered) {
            tally.Record(Hex(a) + " <=> " + Hex(b) + ": operator " +
                         std::to_string(k) + " disagrees");
            break;
          }
        }
      } catch (const FloatError& error) {
        // A throw is right only for an unordered pair, and only as an invalid operation.
        if (ours != extended_internal::kUnordered ||
            error.fault() != FloatFault::kInvalidOperation) {
          tally.Record(Hex(a) + " <=> " + Hex(b) + ": operator threw");
        }
      }
    }
  }
  tally.Report();
}

TEST(ExtendedOracleTest, RoundToIntegralMatchesFrndint) {
  OperandSource source(Seed() ^ 5);
  Tally tally("frndint");
  const std::uint64_t pairs = Pairs();
  for (std::uint64_t i = 0; i < pairs; ++i) {
    const Extended x = source.ForRoundToIntegral();
    const Outcome result = extended_internal::TryRoundToIntegral(x);
    auto describe = [&] { return "rint " + Hex(x); };
    tally.Check(x87::RoundToIntegral(x), result, describe);
    if (i % kOperatorSample == 0) {
      CheckOperatorAgrees(
          tally, result, [&] { return RoundToIntegral(x); }, describe());
    }
  }
  tally.Report();
}

// fchs never faults and only flips the sign, whatever the encoding.
TEST(ExtendedOracleTest, NegationMatchesFchs) {
  OperandSource source(Seed() ^ 6);
  Tally tally("fchs");
  const std::uint64_t pairs = Pairs();
  for (std::uint64_t i = 0; i < pairs; ++i) {
    // Half of the operands are raw random bits, so that encodings are not limited to the shapes
    // Any() builds.
    const Extended x =
        source.Coin()
            ? source.Any()
            : Extended::FromBits(static_cast<std::uint16_t>(source.Bits()),
                                 source.Bits());
    tally.Check(x87::Negate(x), Outcome{-x}, [&] { return "-" + Hex(x); });
  }
  tally.Report();
}

// fild of every bit length, both signs, and the extremes.
TEST(ExtendedOracleTest, IntegerConversionsMatchFild) {
  OperandSource source(Seed() ^ 7);
  Tally tally("fild");
  const std::uint64_t pairs = Pairs();
  for (std::uint64_t i = 0; i < pairs; ++i) {
    std::uint64_t bits = source.Integer();
    // INT64_MAX, INT64_MIN and its neighbour, 0 and 2^64 - 1 first.
    if (i < 3) bits = std::uint64_t{0x7FFFFFFFFFFFFFFF} + i;
    // Together with the line above, this fixes the first five values; later ones stay random, with
    // Integer() shifting by 0 to 63 places to vary the bit length.
    if (i == 3) bits = 0;
    if (i == 4) bits = ~std::uint64_t{0};
    // The negation is done in unsigned arithmetic, where it wraps instead of overflowing: 5
    // becomes -5, and 2^63 stays 2^63, so INT64_MIN comes out for either coin.
    const auto v = static_cast<std::int64_t>(source.Coin() ? bits : 0 - bits);
    tally.Check(x87::FromInt(v), Outcome{Extended::FromInt(v)},
                [&] { return "int " + std::to_string(v); });
    // The same bits are also converted as unsigned, which covers values from 2^63 up. This
    // comparison adds a mismatch if it fails but no case to the count.
    const Extended expected = x87::FromUint(bits);
    const Extended ours = Extended::FromUint(bits);
    if (!SameBits(expected, ours)) {
      tally.Record("uint " + std::to_string(bits) + ": x87 " + Hex(expected) +
                   ", ours " + Hex(ours));
    }
  }
  tally.Report();
}

// Gives OutcomeDigest the unit's results in the form it expects. A fault replaces the value
// entirely, and its word starts at 0x10000, above any 16-bit sign and exponent field, so the two
// cannot be confused.
struct X87Operations {
  static testing::OutcomeWords Words(const x87::Outcome& o) {
    if (const auto fault = x87::FaultOf(o.status))
      return testing::WordsOf(*fault);
    return testing::WordsOf(o.value);
  }
  testing::OutcomeWords Multiply(Extended a, Extended b) const {
    return Words(x87::Multiply(a, b));
  }
  testing::OutcomeWords Divide(Extended a, Extended b) const {
    return Words(x87::Divide(a, b));
  }
  testing::OutcomeWords Add(Extended a, Extended b) const {
    return Words(x87::Add(a, b));
  }
  testing::OutcomeWords RoundToIntegral(Extended x) const {
    return Words(x87::RoundToIntegral(x));
  }
  int Order(Extended a, Extended b) const {
    const std::uint16_t status = x87::Compare(a, b);
    // Has to come first: C2 is masked out below, so an unordered result would otherwise fall
    // through to 0, meaning equal.
    if (status & x87::kInvalid) return extended_internal::kUnordered;
    const std::uint16_t codes = status & (x87::kC0 | x87::kC3);
    return codes == 0 ? 1 : codes == x87::kC0 ? -1 : 0;
  }
};

// The digest that the portable suite checks on every processor comes from
// the unit.
TEST(ExtendedOracleTest, DigestOfRandomOutcomesIsTheUnits) {
  // The digest uses its own fixed seed and pair count, so the environment variables do not affect
  // it. The second computation, for the message, runs only if the comparison fails.
  EXPECT_EQ(testing::OutcomeDigest(X87Operations()), testing::kX87OutcomeDigest)
      << std::hex << "digest 0x" << testing::OutcomeDigest(X87Operations());
}

#else  // !TRELVAND_HAVE_X87

// Stands in for the whole suite on such platforms, so that the run shows a skip with its reason
// instead of no tests at all.
TEST(ExtendedOracleTest, NeedsTheX87Unit) {
  GTEST_SKIP() << "long double is not the x87 80-bit format here: no "
                  "hardware to compare calc::Extended with";
}

#endif

}  // namespace
}  // namespace calc
