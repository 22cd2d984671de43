// Each operation of calc::Extended against the same x87 instruction with its
// flag test (fnclex, the instruction, fnstsw, a test of the fault bits), on
// the same operands in the same run. The operands are typical of the
// calculator: normal values between about 1e-12 and 1e12 with full
// significands. After the benchmarks the program prints the time per
// operation of both and their ratio; the target is that multiplication and
// addition are no slower than the checked x87 instruction. Where the x87
// unit is missing only the type's own figures are printed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/extended.h"
#include "extended_operands.h"
#include "summary_reporter.h"
#include "x87_reference.h"

namespace {

using calc::Extended;

constexpr int kPairs = 256;

struct Operands {
  std::vector<Extended> a, b;
  std::vector<std::uint64_t> integers;
#if TRELVAND_HAVE_X87
  std::vector<long double> la, lb;
#endif
};

const Operands& TypicalOperands() {
  static const Operands operands = [] {
    Operands o;
    calc::testing::OperandSource source(20261216);
    for (int i = 0; i < kPairs; ++i) {
      auto value = [&] {
        const std::uint16_t sign = source.Sign();
        const int biased =
            source.Between(calc::kExponentBias - 40, calc::kExponentBias + 40);
        return Extended::FromBits(static_cast<std::uint16_t>(sign | biased),
                                  source.Bits() | calc::kIntegerBit);
      };
      o.a.push_back(value());
      o.b.push_back(value());
      const std::uint64_t bits = source.Bits();
      o.integers.push_back(bits >> source.Below(64));
#if TRELVAND_HAVE_X87
      o.la.push_back(calc::x87::ToLongDouble(o.a.back()));
      o.lb.push_back(calc::x87::ToLongDouble(o.b.back()));
#endif
    }
    return o;
  }();
  return operands;
}

template <typename Operation>
void RunPairs(benchmark::State& state, Operation op) {
  const Operands& o = TypicalOperands();
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      auto result = op(o, i);
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_ExtendedMultiply(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) { return o.a[i] * o.b[i]; });
}
void BM_ExtendedDivide(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) { return o.a[i] / o.b[i]; });
}
void BM_ExtendedAdd(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) { return o.a[i] + o.b[i]; });
}
void BM_ExtendedLess(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) { return o.a[i] < o.b[i]; });
}
void BM_ExtendedRoundToIntegral(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) {
    return calc::RoundToIntegral(o.a[i]);
  });
}
void BM_ExtendedNegate(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) { return -o.a[i]; });
}
void BM_ExtendedFromUint(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) {
    return Extended::FromUint(o.integers[i]);
  });
}
BENCHMARK(BM_ExtendedMultiply);
BENCHMARK(BM_ExtendedDivide);
BENCHMARK(BM_ExtendedAdd);
BENCHMARK(BM_ExtendedLess);
BENCHMARK(BM_ExtendedRoundToIntegral);
BENCHMARK(BM_ExtendedNegate);
BENCHMARK(BM_ExtendedFromUint);

#if TRELVAND_HAVE_X87

namespace x87 = calc::x87;

// The flag test after each instruction, as a checked operation does it.
inline long double Checked(long double value, std::uint16_t status) {
  if (__builtin_expect(
          (status & (x87::kInvalid | x87::kZeroDivide | x87::kOverflow)) != 0,
          0)) {
    throw calc::FloatError(*x87::FaultOf(status));
  }
  return value;
}

void BM_X87Multiply(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) {
    std::uint16_t status;
    const long double r = x87::Multiply(o.la[i], o.lb[i], status);
    return Checked(r, status);
  });
}
void BM_X87Divide(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) {
    std::uint16_t status;
    const long double r = x87::Divide(o.la[i], o.lb[i], status);
    return Checked(r, status);
  });
}
void BM_X87Add(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) {
    std::uint16_t status;
    const long double r = x87::Add(o.la[i], o.lb[i], status);
    return Checked(r, status);
  });
}
void BM_X87Less(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) {
    const std::uint16_t status = x87::Compare(o.la[i], o.lb[i]);
    if (status & x87::kInvalid)
      throw calc::FloatError(calc::FloatFault::kInvalidOperation);
    return (status & (x87::kC0 | x87::kC3)) == x87::kC0;
  });
}
void BM_X87RoundToIntegral(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) {
    std::uint16_t status;
    const long double r = x87::RoundToIntegral(o.la[i], status);
    return Checked(r, status);
  });
}
void BM_X87Negate(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) {
    std::uint16_t status;
    return x87::Negate(o.la[i], status);
  });
}
void BM_X87FromUint(benchmark::State& state) {
  RunPairs(state, [](const Operands& o, int i) {
    return static_cast<long double>(o.integers[i]);
  });
}
BENCHMARK(BM_X87Multiply);
BENCHMARK(BM_X87Divide);
BENCHMARK(BM_X87Add);
BENCHMARK(BM_X87Less);
BENCHMARK(BM_X87RoundToIntegral);
BENCHMARK(BM_X87Negate);
BENCHMARK(BM_X87FromUint);

#endif  // TRELVAND_HAVE_X87

// A line of the summary: ns per operation of the type and of the checked
// x87 instruction (each run does kPairs operations), and their ratio.
void Line(const SummaryReporter& times, const char* label,
          const std::string& name, bool target) {
  const double ours = times.Get("BM_Extended" + name) / kPairs;
  const double x87 = times.Get("BM_X87" + name) / kPairs;
  if (ours <= 0) return;
  if (x87 <= 0) {
    std::printf("  %-16s %7.2f\n", label, ours);
    return;
  }
  std::printf("  %-16s %7.2f %7.2f  %5.2fx%s\n", label, ours, x87, x87 / ours,
              !target       ? ""
              : ours <= x87 ? "  meets the target"
                            : "  MISSES the target");
}

void PrintSummary(const SummaryReporter& times) {
  std::printf(
      "\nns per operation: calc::Extended, the checked x87 instruction "
      "(target: multiply and add no slower than x87)\n");
  Line(times, "multiply", "Multiply", true);
  Line(times, "divide", "Divide", false);
  Line(times, "add", "Add", true);
  Line(times, "compare (<)", "Less", false);
  Line(times, "RoundToIntegral", "RoundToIntegral", false);
  Line(times, "negate", "Negate", false);
  Line(times, "FromUint", "FromUint", false);
}

}  // namespace

int main(int argc, char** argv) {
  return SummaryReporter::Main(argc, argv, PrintSummary);
}
