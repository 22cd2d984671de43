// The numeric core against glibc on the same inputs, in the same run:
// ReadValue against strtold, FormatFixed against snprintf("%.12Lf") and
// ("%.3Lf"), and ReadValue on 1 kB and 1 MB texts. After the benchmarks the
// program prints each ratio of CPU times (glibc / core) and the time per byte.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "calc/extended.h"
#include "calc/extended_bits.h"
#include "calc/number_text.h"
#include "calc/value_reader.h"
#include "summary_reporter.h"

namespace {

// Typical input texts, and the plain numeric texts strtold reads for them.
// The window hands the reader a text of known length, so the typed texts are
// string_views, while strtold gets what it works on, NUL-terminated texts.
constexpr std::string_view kTypedTexts[] = {
    "50", "100u", "4k7", "2,2n", "1e-6", "-1,5k", "1234567890123456789012345",
};
const char* const kPlainTexts[] = {
    "50",
    "100e-6",
    "4.7e3",
    "2.2e-9",
    "1e-6",
    "-1.5e3",
    "1234567890123456789012345",
};

// Typical results: reactances from millis to megas, with full significands.
std::vector<calc::Extended> TypicalResults() {
  std::vector<calc::Extended> values;
  calc::Extended v = calc::ReadValue("0.000314159265358979323846").value;
  const calc::Extended three = calc::Extended::FromInt(3);
  const calc::Extended step = calc::ReadValue("7.3").value;
  for (int i = 0; i < 16; ++i) {
    values.push_back(v);
    values.push_back(-v / three);
    v = v * step;
  }
  return values;
}

// The same values as long double for snprintf: the significand times a
// power of two, exact in the x87 format and in a 113-bit quad alike.
std::vector<long double> AsLongDouble(const std::vector<calc::Extended>& in) {
  std::vector<long double> values;
  for (calc::Extended x : in) {
    const int exponent =
        (x.sign_exponent() & calc::kExponentMask) - calc::kExponentBias - 63;
    const long double magnitude =
        std::ldexp(static_cast<long double>(x.significand()), exponent);
    values.push_back(x.IsNegative() ? -magnitude : magnitude);
  }
  return values;
}

void BM_ReadValue(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view text : kTypedTexts) {
      benchmark::DoNotOptimize(calc::ReadValue(text));
    }
  }
}
BENCHMARK(BM_ReadValue);

void BM_Strtold(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* text : kPlainTexts) {
      benchmark::DoNotOptimize(std::strtold(text, nullptr));
    }
  }
}
BENCHMARK(BM_Strtold);

void BM_FormatFixed(benchmark::State& state) {
  const int decimals = static_cast<int>(state.range(0));
  const std::vector<calc::Extended> values = TypicalResults();
  for (auto _ : state) {
    for (calc::Extended v : values) {
      benchmark::DoNotOptimize(calc::FormatFixed(v, decimals));
    }
  }
}
BENCHMARK(BM_FormatFixed)->Arg(12)->Arg(3);

void BM_Snprintf(benchmark::State& state) {
  const int decimals = static_cast<int>(state.range(0));
  const char* format = decimals == 12 ? "%.12Lf" : "%.3Lf";
  const std::vector<long double> values = AsLongDouble(TypicalResults());
  char text[128];
  for (auto _ : state) {
    for (long double v : values) {
      // A std::string as FormatFixed returns, for a fair comparison.
      std::snprintf(text, sizeof text, format, v);
      benchmark::DoNotOptimize(std::string(text));
    }
  }
}
BENCHMARK(BM_Snprintf)->Arg(12)->Arg(3);

void BM_ReadValueLong(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  // Leading zeros, then a number with a prefix letter inside it.
  const std::string text = std::string(size - 3, '0') + "4k7";
  for (auto _ : state) benchmark::DoNotOptimize(calc::ReadValue(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReadValueLong)->Arg(1 << 10)->Arg(1 << 20);

void Ratio(const SummaryReporter& times, const char* label,
           const std::string& glibc, const std::string& core, double target) {
  const double g = times.Get(glibc), c = times.Get(core);
  if (g > 0 && c > 0) {
    std::printf("  %-32s %6.2fx faster (target %.0fx: %s)\n", label, g / c,
                target, g / c >= target ? "met" : "MISSED");
  }
}

void PerByte(const SummaryReporter& times, const std::string& name,
             double bytes) {
  const double t = times.Get(name);
  if (t > 0)
    std::printf("  %-32s %8.3f ns per byte\n", name.c_str(), t / bytes);
}

void PrintSummary(const SummaryReporter& times) {
  std::printf("\nSummary (glibc CPU time / core CPU time, with the target)\n");
  Ratio(times, "ReadValue vs strtold", "BM_Strtold", "BM_ReadValue", 3);
  Ratio(times, "FormatFixed(x, 12) vs %.12Lf", "BM_Snprintf/12",
        "BM_FormatFixed/12", 5);
  Ratio(times, "FormatFixed(x, 3) vs %.3Lf", "BM_Snprintf/3",
        "BM_FormatFixed/3", 5);
  PerByte(times, "BM_ReadValueLong/1024", 1 << 10);
  PerByte(times, "BM_ReadValueLong/1048576", 1 << 20);
}

}  // namespace

int main(int argc, char** argv) {
  return SummaryReporter::Main(argc, argv, PrintSummary);
}
