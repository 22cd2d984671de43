#include "form/window_behaviour.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calc/reactance.h"
#include "extended_testing.h"
#include "form/windows1252.h"
#include "value_testing.h"

namespace form {
namespace {

using calc::testing::Describe;
using calc::testing::Printable;
using calc::testing::Read;
using std::string_view_literals::operator""sv;

// The texts the window shows, spelt out byte by byte where they hold more
// than ASCII, so that a source or compiler charset other than UTF-8 shows up
// here instead of in a box on screen (in octal where a hex digit follows).
constexpr const char kOverflowMessage[] = "Gleitkomma\303\274berlauf";
constexpr const char kOverflowBox[] = "Gleitkomma\303\274berlauf.";
constexpr const char kDivisionByZeroBox[] = "Gleitkommadivision durch Null.";
constexpr const char kInvalidOperationBox[] =
    "Ung\xC3\xBCltige Gleitkommaoperation.";

// The message box for a text unusable at `position`.
Step Invalid(int position) {
  return {Step::Kind::kMessageBox,
          "Error, invalid input data [" + std::to_string(position) + "] !"};
}
Step Result(const char* text) { return {Step::Kind::kSetResult, text}; }
Step Caption(const char* text) { return {Step::Kind::kSetResultCaption, text}; }
Step ErrorBox(const char* text) { return {Step::Kind::kErrorBox, text}; }

const Step kXlCaption = Caption("Trelvand XL:");
const Step kXcCaption = Caption("Trelvand XC:");
const Step kError = Result("Error");

// One step a line, every byte outside printable ASCII escaped: two lists are
// equal exactly when these texts are, and a failure prints both in full.
std::string Lines(const std::vector<Step>& steps) {
  std::string lines;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::kMessageBox:
        lines += "message box ";
        break;
      case Step::Kind::kSetResult:
        lines += "result ";
        break;
      case Step::Kind::kSetResultCaption:
        lines += "caption ";
        break;
      case Step::Kind::kErrorBox:
        lines += "error box ";
        break;
    }
    lines += Printable(step.text) + "\n";
  }
  return lines.empty() ? "(no steps)\n" : lines;
}

const char* Name(Reactance kind) {
  return kind == Reactance::kInductive ? "XL" : "XC";
}

// A press of a "CALC" button and the steps it must give.
struct Press {
  Reactance kind;
  std::string_view frequency;
  std::string_view component;
  int unit_index;
  std::vector<Step> steps;
};

std::string Describe(const Press& press) {
  return std::string(Name(press.kind)) + " of frequency " +
         Printable(press.frequency) + ", component " +
         Printable(press.component) + ", unit index " +
         std::to_string(press.unit_index);
}

std::vector<Step> Carry(WindowBehaviour& window, const Press& press) {
  return window.Calculate(press.kind, press.frequency, press.component,
                          press.unit_index);
}

// Each press on a window fresh from start-up.
void ExpectSteps(const std::vector<Press>& presses) {
  for (const Press& press : presses) {
    WindowBehaviour window;
    EXPECT_EQ(Lines(Carry(window, press)), Lines(press.steps))
        << Describe(press);
  }
}

constexpr Reactance kXL = Reactance::kInductive;
constexpr Reactance kXC = Reactance::kCapacitive;

TEST(StartTest, FieldsAndUnitBox) {
  const StartValues start = Start();
  EXPECT_EQ(start.frequency, "50");
  EXPECT_EQ(start.component, "100u");
  EXPECT_EQ(start.result, "31.831 Ohm");
  EXPECT_EQ(start.result_caption, "Trelvand XC:");
  EXPECT_EQ(start.unit_index, 2);
  EXPECT_EQ(UnitItems().at(static_cast<std::size_t>(start.unit_index)), "Ohm");
}

TEST(StartTest, ResultIsThatOfTheStartInputsWhileTheReactanceIsZero) {
  const StartValues start = Start();
  WindowBehaviour window;
  // +0, not the 31.83 that the result field shows.
  EXPECT_EQ(Describe(window.reactance()), Describe(calc::Extended()));
  const std::vector<Step> steps =
      window.Calculate(kXC, start.frequency, start.component, start.unit_index);
  EXPECT_EQ(Lines(steps),
            Lines({Result("31.830988618379"), Result(start.result.c_str()),
                   Caption(start.result_caption.c_str())}));
}

TEST(UnitItemsTest, InTheOrderOfTheirIndexes) {
  EXPECT_EQ(UnitItems(),
            (std::vector<std::string>{"[OFF]", "mOhm", "Ohm", "KOhm", "MOhm"}));
}

TEST(UnitItemsTest, EachUnitIndexShowsItsItemsName) {
  // The unit text comes from the unit table, the item from the box's list:
  // the two must name the same unit at every index.
  const std::vector<std::string> items = UnitItems();
  for (int index = 1; index < static_cast<int>(items.size()); ++index) {
    WindowBehaviour window;
    const std::vector<Step> steps = window.Calculate(kXC, "50", "100u", index);
    ASSERT_EQ(steps.size(), 3u) << Lines(steps);
    const std::string& text = steps[1].text;
    const std::string& item = items[static_cast<std::size_t>(index)];
    EXPECT_EQ(text.substr(text.rfind(' ') + 1), item)
        << "index " << index << ": " << Printable(text);
  }
}

TEST(CalculateTest, GoodPressInEachUnit) {
  const Step xc = Result("31.830988618379");
  const Step xl = Result("0.031415926536");
  ExpectSteps({
      {kXC, "50", "100u", 0, {xc, kXcCaption}},
      {kXC, "50", "100u", 1, {xc, Result("31830.989 mOhm"), kXcCaption}},
      {kXC, "50", "100u", 2, {xc, Result("31.831 Ohm"), kXcCaption}},
      {kXC, "50", "100u", 3, {xc, Result("0.032 KOhm"), kXcCaption}},
      {kXC, "50", "100u", 4, {xc, Result("0.000 MOhm"), kXcCaption}},
      {kXC, "50", "100u", -1, {xc, kXcCaption}},
      {kXL, "50", "100u", 0, {xl, kXlCaption}},
      {kXL, "50", "100u", 1, {xl, Result("31.416 mOhm"), kXlCaption}},
      {kXL, "50", "100u", 2, {xl, Result("0.031 Ohm"), kXlCaption}},
      {kXL, "50", "100u", 3, {xl, Result("0.000 KOhm"), kXlCaption}},
      {kXL, "50", "100u", 4, {xl, Result("0.000 MOhm"), kXlCaption}},
      {kXL, "50", "100u", -1, {xl, kXlCaption}},
  });
}

TEST(CalculateTest, GoodPressOfOtherInputs) {
  // The twelve-decimal text, then the text in the unit.
  const struct {
    Reactance kind;
    const char* frequency;
    const char* component;
    int unit_index;
    const char* fixed;
    const char* in_unit;
  } cases[] = {
      // Only leading blanks are skipped.
      {kXC, "  50", "100u", 2, "31.830988618379", "31.831 Ohm"},
      {kXC, "-50", "100u", 2, "-31.830988618379", "-31.831 Ohm"},
      // A result that shows as zero is a result, not "Error".
      {kXL, "-1e-10", "1e-10", 2, "-0.000000000000", "-0.000 Ohm"},
      {kXL, "1e-3000", "1e-3000", 2, "0.000000000000", "0.000 Ohm"},
      // Inputs that read as infinity pass the zero test, and the division of
      // an infinite reactance by the inexact milli is no overflow.
      {kXL, "1e6000", "1m", 1, "+Inf", "+Inf mOhm"},
      {kXL, "-1e6000", "1m", 2, "-Inf", "-Inf Ohm"},
      {kXC, "1e6000", "1m", 2, "0.000000000000", "0.000 Ohm"},
      {kXC, "-1e6000", "1m", 3, "-0.000000000000", "-0.000 KOhm"},
      // Infinity meets no zero: 2π times a subnormal is not zero.
      {kXL, "0e6000", "1e-4950", 2, "+Inf", "+Inf Ohm"},
      {kXC, "1e-4950", "0e6000", 2, "0.000000000000", "0.000 Ohm"},
      {kXL, "1e30", "212000", 2, " 1.3E+0036", " 1.3E+0036 Ohm"},
  };
  std::vector<Press> presses;
  for (const auto& c : cases) {
    presses.push_back({c.kind,
                       c.frequency,
                       c.component,
                       c.unit_index,
                       {Result(c.fixed), Result(c.in_unit),
                        c.kind == kXL ? kXlCaption : kXcCaption}});
  }
  ExpectSteps(presses);
}

TEST(CalculateTest, KeepsTheReactanceItComputed) {
  WindowBehaviour window;
  window.Calculate(kXC, "50", "100u", 2);
  EXPECT_EQ(Describe(window.reactance()),
            Describe(calc::CapacitiveReactance(Read("50"), Read("100u"))));
  EXPECT_EQ(calc::testing::Decimal(window.reactance(), 20),
            "31.830988618379067154");
  window.Calculate(kXL, "50", "100u", 0);
  EXPECT_EQ(calc::testing::Decimal(window.reactance(), 20),
            "0.031415926535897932384");
}

TEST(CalculateTest, UnusableInput) {
  const std::string thousand_fives(1000, '5');
  const std::string long_text = thousand_fives + "x";
  ExpectSteps({
      {kXC, "abc", "100u", 2, {Invalid(1), kError}},
      {kXC, "50", "5mm", 2, {Invalid(2), kError}},
      {kXL, "50", "3g", 2, {Invalid(2), kError}},
      {kXL, "\t5", "100u", 0, {Invalid(1), kError}},
      // Both fields are read, the frequency first, before "Error".
      {kXC, "", "0", 2, {Invalid(1), Invalid(0), kError}},
      {kXL, "50 ", "1,000,000", 1, {Invalid(3), Invalid(6), kError}},
      {kXC, "4k7k", "1e+", -1, {Invalid(2), Invalid(4), kError}},
      // A well-formed zero is unusable at position 0.
      {kXC, "0", "100u", 2, {Invalid(0), kError}},
      {kXL, "-0", "e5", 2, {Invalid(0), Invalid(0), kError}},
      {kXC, "50", "1e-5120", 2, {Invalid(0), kError}},
      // A usable text whose product with its prefix underflows to zero is
      // 0 without a message.
      {kXC, "50", "1e-4940p", 2, {kError}},
      {kXL, "1e-4940p", "1e-4940p", 2, {kError}},
      {kXL, "1e-4940p", "abc", 2, {Invalid(1), kError}},
      {kXL, "1e6000", "1e-4940p", 2, {kError}},
      // Positions of more than one digit.
      {kXC, "1234567890x", "100u", 2, {Invalid(11), kError}},
      {kXC, long_text, "100u", 2, {Invalid(1001), kError}},
  });
}

TEST(CalculateTest, CharactersBeyondAsciiAreRejectedWhereTyped) {
  // None of them may come through as a digit or a prefix letter, be dropped
  // or end the text: each makes the text unusable at its own position.
  const std::string nul_inside = std::string("5") + '\0' + "5";
  const std::vector<Step> at1 = {Invalid(1), kError};
  const std::vector<Step> at2 = {Invalid(2), kError};
  const std::vector<Step> at3 = {Invalid(3), kError};
  const std::vector<Step> at4 = {Invalid(4), kError};
  ExpectSteps({
      // The micro sign, the Greek mu, an emoji of four bytes.
      {kXC, "50", "100\xC2\xB5", 2, at4},
      {kXC, "50", "10\xC2\xB5x", 2, at3},
      {kXC, "50", "5\xCE\xBC", 2, at2},
      {kXC, "50", "5\xF0\x9F\x98\x80", 2, at2},
      {kXC, "50", "\xF0\x9F\x98\x80k", 2, at1},
      // U+016B and U+0130, whose low bytes are "k" and "0".
      {kXC, "50", "47\xC5\xAB", 2, at3},
      {kXC, "1\xC4\xB0", "100u", 2, at2},
      // A fullwidth digit; a no-break space in front.
      {kXC, "50", "\xEF\xBC\x95", 2, at1},
      {kXC, "\xC2\xA0+50", "100u", 2, at1},
      // An overlong form of "u", a byte that is no UTF-8 (a Latin-1 micro
      // sign), a sequence cut short, a NUL inside the text.
      {kXC, "50", "100\xC1\xB5", 2, at4},
      {kXC, "50", "100\xB5", 2, at4},
      {kXC, "50", "100\xE2\x82", 2, at4},
      {kXC, nul_inside, "100u", 2, at2},
      // The micro sign in both fields.
      {kXL, "5\xC2\xB5", "1\xC2\xB5", 2, {Invalid(2), Invalid(2), kError}},
  });
}

// A window that has shown the XC of the start inputs, 31.83 ohms.
class AfterAResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        Lines(window_.Calculate(kXC, "50", "100u", 2)),
        Lines({Result("31.830988618379"), Result("31.831 Ohm"), kXcCaption}));
    before_ = Describe(window_.reactance());
  }

  // The press gives exactly `steps`, and the reactance is still the one
  // before it: a change of the unit box shows the earlier result.
  void ExpectKept(const Press& press) {
    EXPECT_EQ(Lines(Carry(window_, press)), Lines(press.steps))
        << Describe(press);
    EXPECT_EQ(Describe(window_.reactance()), before_) << Describe(press);
    EXPECT_EQ(Lines(window_.ChangeUnit(1)), Lines({Result("31830.989 mOhm")}))
        << "after " << Describe(press);
  }

  WindowBehaviour window_;
  std::string before_;
};

TEST_F(AfterAResultTest, ErrorKeepsTheReactance) {
  for (const Press& press : std::vector<Press>{
           {kXL, "abc", "100u", 2, {Invalid(1), kError}},
           {kXL, "50", "0", 2, {Invalid(0), kError}},
           {kXC, "x", "y", 0, {Invalid(1), Invalid(1), kError}},
           {kXL, "50", "1e-4940p", 2, {kError}},
       }) {
    ExpectKept(press);
  }
}

TEST_F(AfterAResultTest, ArithmeticFaultIsOnlyAnErrorBox) {
  for (const Press& press : std::vector<Press>{
           // Overflow of the product.
           {kXL, "1e4000", "1e1000", 2, {ErrorBox(kOverflowBox)}},
           {kXC, "1e4000", "1e1000", 0, {ErrorBox(kOverflowBox)}},
           // The product underflows to zero, or to a subnormal whose
           // reciprocal is too large.
           {kXC, "1e-3000", "1e-3000", 2, {ErrorBox(kDivisionByZeroBox)}},
           {kXC, "1e-2470", "1e-2470", 2, {ErrorBox(kOverflowBox)}},
           // Overflow while a field is read: the component is not read after
           // a fault in the frequency, while the frequency's message stands.
           {kXL, "1e5000", "abc", 2, {ErrorBox(kOverflowBox)}},
           {kXL, "abc", "1e5000", 2, {Invalid(1), ErrorBox(kOverflowBox)}},
           {kXC, "50", "2e4920T", 2, {ErrorBox(kOverflowBox)}},
       }) {
    ExpectKept(press);
  }
}

TEST(CalculateTest, MilliOverflowAfterTheResultIsKept) {
  WindowBehaviour window;
  // 2π × 10^4929 lies above the largest extended value times the milli
  // divisor, about 1.19e4929.
  EXPECT_EQ(Lines(window.Calculate(kXL, "1e4929", "1", 1)),
            Lines({Result(" 6.3E+4929"), ErrorBox(kOverflowBox)}));
  EXPECT_EQ(Describe(window.reactance()),
            Describe(calc::InductiveReactance(Read("1e4929"), Read("1"))));
  EXPECT_EQ(Lines(window.ChangeUnit(1)), Lines({ErrorBox(kOverflowBox)}));
  EXPECT_EQ(Lines(window.ChangeUnit(2)), Lines({Result(" 6.3E+4929 Ohm")}));
  EXPECT_EQ(Lines(window.ChangeUnit(3)), Lines({Result(" 6.3E+4926 KOhm")}));
  EXPECT_EQ(Lines(window.ChangeUnit(0)), Lines({}));
  EXPECT_EQ(Lines(window.ChangeUnit(-1)), Lines({}));

  // Ten times smaller fits in milliohms.
  EXPECT_EQ(
      Lines(window.Calculate(kXL, "1e4928", "1", 1)),
      Lines({Result(" 6.3E+4928"), Result(" 6.3E+4931 mOhm"), kXlCaption}));
}

TEST(ChangeUnitTest, BeforeAnyCalculation) {
  // From a reactance of 0, not from the 31.831 Ohm the field starts with;
  // "[OFF]" and no item leave the field alone.
  const struct {
    int unit_index;
    std::vector<Step> steps;
  } cases[] = {
      {0, {}},
      {1, {Result("0.000 mOhm")}},
      {2, {Result("0.000 Ohm")}},
      {3, {Result("0.000 KOhm")}},
      {4, {Result("0.000 MOhm")}},
      {-1, {}},
  };
  for (const auto& c : cases) {
    const WindowBehaviour window;
    EXPECT_EQ(Lines(window.ChangeUnit(c.unit_index)), Lines(c.steps))
        << "unit index " << c.unit_index;
  }
}

TEST_F(AfterAResultTest, ChangeUnitShowsTheKeptReactance) {
  const struct {
    int unit_index;
    std::vector<Step> steps;
  } cases[] = {
      {3, {Result("0.032 KOhm")}},
      {4, {Result("0.000 MOhm")}},
      {0, {}},
      {-1, {}},
      {2, {Result("31.831 Ohm")}},
      {1, {Result("31830.989 mOhm")}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lines(window_.ChangeUnit(c.unit_index)), Lines(c.steps))
        << "unit index " << c.unit_index;
  }
  EXPECT_EQ(Describe(window_.reactance()), before_);
}

TEST(ChangeUnitTest, AfterAPressWithTheUnitOff) {
  WindowBehaviour window;
  EXPECT_EQ(Lines(window.Calculate(kXL, "50", "100u", 0)),
            Lines({Result("0.031415926536"), kXlCaption}));
  EXPECT_EQ(Lines(window.ChangeUnit(0)), Lines({}));
  EXPECT_EQ(Lines(window.ChangeUnit(1)), Lines({Result("31.416 mOhm")}));
}

TEST(FaultMessageTest, EachFault) {
  // No press raises the invalid operation (infinity times zero): a zero
  // input never reaches the formulas, and 2π times a nonzero value is
  // never zero. Only its message is checked.
  const struct {
    calc::FloatFault fault;
    const char* message;
    const char* box;
  } cases[] = {
      {calc::FloatFault::kInvalidOperation,
       "Ung\xC3\xBCltige Gleitkommaoperation", kInvalidOperationBox},
      {calc::FloatFault::kDivisionByZero, "Gleitkommadivision durch Null",
       kDivisionByZeroBox},
      {calc::FloatFault::kOverflow, kOverflowMessage, kOverflowBox},
  };
  for (const auto& c : cases) {
    const std::string message = FaultMessage(c.fault);
    EXPECT_EQ(Printable(message), Printable(c.message));
    EXPECT_EQ(Printable(ErrorBoxText(message)), Printable(c.box));
  }
  EXPECT_EQ(UnknownFailureMessage(), "Unbekannter Fehler");
  EXPECT_EQ(ErrorBoxText(UnknownFailureMessage()), "Unbekannter Fehler.");
}

TEST(ErrorBoxTextTest, PointUnlessTheMessageEndsAtOrBelowIt) {
  const struct {
    std::string_view message;
    std::string_view box;
  } cases[] = {
      {kOverflowMessage, kOverflowBox},
      {"Fehler", "Fehler."},
      {"", ""},
      {"Fehler.", "Fehler."},
      {"...", "..."},
      {"Fehler!", "Fehler!"},
      {"Fehler ", "Fehler "},
      {"a,", "a,"},
      {"a-", "a-"},
      {"(a)", "(a)"},
      {"a\t", "a\t"},
      {"a\n", "a\n"},
      // Just above the point, and characters beyond ASCII.
      {"a/", "a/."},
      {"a0", "a0."},
      {"Fu\xC3\x9F", "Fu\xC3\x9F."},
      {"5 \xC2\xB5", "5 \xC2\xB5."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Printable(ErrorBoxText(c.message)), Printable(c.box))
        << "message " << Printable(c.message);
  }
}

// What escapes a handler becomes one error box's text; a handler that
// returns reports nothing.
TEST(FailureBoxTextTest, WhatEscapesAHandler) {
  bool ran = false;
  EXPECT_EQ(FailureBoxText([&] { ran = true; }), std::nullopt);
  EXPECT_TRUE(ran);
  EXPECT_EQ(FailureBoxText([] { throw std::runtime_error("Kein Speicher"); }),
            "Kein Speicher.");
  EXPECT_EQ(FailureBoxText([] { throw std::bad_alloc(); }),
            ErrorBoxText(std::bad_alloc().what()));
  EXPECT_EQ(FailureBoxText([] { throw 42; }), "Unbekannter Fehler.");
}

TEST(ToWindows1252Test, OneByteForEachCharacter) {
  const std::string nul_inside = std::string("5") + '\0' + "5";
  const struct {
    std::string_view utf8;
    std::string_view bytes;
  } cases[] = {
      {"", ""},
      {"4k7 -1e-3", "4k7 -1e-3"},
      {nul_inside, nul_inside},
      {"100\xC2\xB5", "100\xB5"},                    // the micro sign
      {"2\xE2\x82\xAC", "2\x80"},                    // the euro sign
      {"\xC3\xBC\xC3\x9F\xC3\xBF", "\xFC\xDF\xFF"},  // ü ß ÿ
      {"\xC2\xA0", "\xA0"},                          // no-break space
      // The first, a middle and the last of the code page's 0x80 to 0x9F.
      {"\xC5\xA0\xE2\x84\xA2\xC5\xB8", "\x8A\x99\x9F"},  // Š ™ Ÿ
      // Characters the code page lacks; U+016B and U+0130 have the low
      // bytes "k" and "0", which must not come through.
      {"5\xCE\xBC", "5?"},            // Greek mu
      {"5\xF0\x9F\x98\x80k", "5?k"},  // an emoji: four bytes, one '?'
      {"\xC5\xAB\xC4\xB0", "??"},
      {"\xEF\xBC\x95", "?"},      // fullwidth 5
      {"\xF4\x8F\xBF\xBF", "?"},  // U+10FFFF
      // Bytes that are no UTF-8, each a '?'.
      {"100\xB5", "100?"},  // a Latin-1 micro sign
      {"\xFF", "?"},
      {"\x80k", "?k"},               // a stray continuation byte
      {"5\xC3", "5?"},               // cut short at the end
      {"\xC3k", "?k"},               // cut short before a character
      {"\xC1\xB5", "??"},            // overlong "u"
      {"\xE0\x80\xB5", "???"},       // overlong "u" in three bytes
      {"\xED\xA0\x80", "???"},       // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // past U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Printable(ToWindows1252(c.utf8)), Printable(c.bytes))
        << "UTF-8 " << Printable(c.utf8);
  }
}

TEST(ToWindows1252Test, SequenceCutShortKeepsWhatFollows) {
  // A lead byte announcing more bytes than come stands for nothing the user
  // typed; the characters after it stay, in place after the '?'s.
  for (std::string_view cut : {"\xC3"sv, "\xE2\x82"sv, "\xF0\x9F\x98"sv}) {
    const std::string text = "1" + std::string(cut) + "k5";
    const std::string bytes = ToWindows1252(text);
    EXPECT_TRUE(bytes.size() >= 4 && bytes.front() == '1' &&
                bytes.substr(bytes.size() - 2) == "k5" &&
                bytes.find_first_not_of('?', 1) == bytes.size() - 2)
        << Printable(text) << " -> " << Printable(bytes);
  }
}

}  // namespace
}  // namespace form
