// The extended values nearest to powers of ten, and the three-step scaling
// by 10^e that both reading and writing number texts use.
#ifndef TRELVAND_CALC_POWERS_OF_TEN_H_
#define TRELVAND_CALC_POWERS_OF_TEN_H_

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>

#include "calc/extended.h"

namespace calc {

// Each entry is the extended value nearest to its power of ten (ties to
// even), found by exact rational arithmetic: 10^p was divided by the power
// of two that puts it in [2^63, 2^64) and rounded to an integer. The tests
// compare every entry with tests/calc/reference/powers_of_ten.inc, which the
// reference generator derives independently.

// 10^0 to 10^31; 10^0 to 10^27 are exact.
inline constexpr Extended kPowersOfTen0To31[] = {
    Extended::FromBits(0x3FFF, 0x8000000000000000ULL),  // 1e0
    Extended::FromBits(0x4002, 0xA000000000000000ULL),  // 1e1
    Extended::FromBits(0x4005, 0xC800000000000000ULL),  // 1e2
    Extended::FromBits(0x4008, 0xFA00000000000000ULL),  // 1e3
    Extended::FromBits(0x400C, 0x9C40000000000000ULL),  // 1e4
    Extended::FromBits(0x400F, 0xC350000000000000ULL),  // 1e5
    Extended::FromBits(0x4012, 0xF424000000000000ULL),  // 1e6
    Extended::FromBits(0x4016, 0x9896800000000000ULL),  // 1e7
    Extended::FromBits(0x4019, 0xBEBC200000000000ULL),  // 1e8
    Extended::FromBits(0x401C, 0xEE6B280000000000ULL),  // 1e9
    Extended::FromBits(0x4020, 0x9502F90000000000ULL),  // 1e10
    Extended::FromBits(0x4023, 0xBA43B74000000000ULL),  // 1e11
    Extended::FromBits(0x4026, 0xE8D4A51000000000ULL),  // 1e12
    Extended::FromBits(0x402A, 0x9184E72A00000000ULL),  // 1e13
    Extended::FromBits(0x402D, 0xB5E620F480000000ULL),  // 1e14
    Extended::FromBits(0x4030, 0xE35FA931A0000000ULL),  // 1e15
    Extended::FromBits(0x4034, 0x8E1BC9BF04000000ULL),  // 1e16
    Extended::FromBits(0x4037, 0xB1A2BC2EC5000000ULL),  // 1e17
    Extended::FromBits(0x403A, 0xDE0B6B3A76400000ULL),  // 1e18
    Extended::FromBits(0x403E, 0x8AC7230489E80000ULL),  // 1e19
    Extended::FromBits(0x4041, 0xAD78EBC5AC620000ULL),  // 1e20
    Extended::FromBits(0x4044, 0xD8D726B7177A8000ULL),  // 1e21
    Extended::FromBits(0x4048, 0x878678326EAC9000ULL),  // 1e22
    Extended::FromBits(0x404B, 0xA968163F0A57B400ULL),  // 1e23
    Extended::FromBits(0x404E, 0xD3C21BCECCEDA100ULL),  // 1e24
    Extended::FromBits(0x4052, 0x84595161401484A0ULL),  // 1e25
    Extended::FromBits(0x4055, 0xA56FA5B99019A5C8ULL),  // 1e26
    Extended::FromBits(0x4058, 0xCECB8F27F4200F3AULL),  // 1e27
    Extended::FromBits(0x405C,
                       0x813F3978F8940984ULL),  // 1e28, rounded from here on
    Extended::FromBits(0x405F, 0xA18F07D736B90BE5ULL),  // 1e29
    Extended::FromBits(0x4062, 0xC9F2C9CD04674EDFULL),  // 1e30
    Extended::FromBits(0x4065, 0xFC6F7C4045812296ULL),  // 1e31
};

// Ten, which the reader multiplies by for every digit and the writer
// compares and divides with.
inline constexpr Extended kTen = kPowersOfTen0To31[1];

// 10^0 to 10^19, every power of ten that 64 bits hold.
inline constexpr std::array<std::uint64_t, 20> kUint64PowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// 10^32 to 10^480 in steps of 32 (index i holds 10^(32 * (i + 1))).
inline constexpr Extended kPowersOfTen32To480[] = {
    Extended::FromBits(0x4069, 0x9DC5ADA82B70B59EULL),  // 1e32
    Extended::FromBits(0x40D3, 0xC2781F49FFCFA6D5ULL),  // 1e64
    Extended::FromBits(0x413D, 0xEFB3AB16C59B14A3ULL),  // 1e96
    Extended::FromBits(0x41A8, 0x93BA47C980E98CE0ULL),  // 1e128
    Extended::FromBits(0x4212, 0xB616A12B7FE617AAULL),  // 1e160
    Extended::FromBits(0x427C, 0xE070F78D3927556BULL),  // 1e192
    Extended::FromBits(0x42E7, 0x8A5296FFE33CC930ULL),  // 1e224
    Extended::FromBits(0x4351, 0xAA7EEBFB9DF9DE8EULL),  // 1e256
    Extended::FromBits(0x43BB, 0xD226FC195C6A2F8CULL),  // 1e288
    Extended::FromBits(0x4426, 0x81842F29F2CCE376ULL),  // 1e320
    Extended::FromBits(0x4490, 0x9FA42700DB900AD2ULL),  // 1e352
    Extended::FromBits(0x44FA, 0xC4C5E310AEF8AA17ULL),  // 1e384
    Extended::FromBits(0x4564, 0xF28A9C07E9B09C59ULL),  // 1e416
    Extended::FromBits(0x45CF, 0x957A4AE1EBF7F3D4ULL),  // 1e448
    Extended::FromBits(0x4639, 0xB83ED8DC0795A262ULL),  // 1e480
};

// 10^512 to 10^4608 in steps of 512 (index i holds 10^(512 * (i + 1))).
inline constexpr Extended kPowersOfTen512To4608[] = {
    Extended::FromBits(0x46A3, 0xE319A0AEA60E91C7ULL),  // 1e512
    Extended::FromBits(0x4D48, 0xC976758681750C17ULL),  // 1e1024
    Extended::FromBits(0x53ED, 0xB2B8353B3993A7E4ULL),  // 1e1536
    Extended::FromBits(0x5A92, 0x9E8B3B5DC53D5DE5ULL),  // 1e2048
    Extended::FromBits(0x6137, 0x8CA554C020A1F0A6ULL),  // 1e2560
    Extended::FromBits(0x67DB, 0xF9895D25D88B5A8BULL),  // 1e3072
    Extended::FromBits(0x6E80, 0xDD5DC8A2BF27F3F8ULL),  // 1e3584
    Extended::FromBits(0x7525, 0xC46052028A20979BULL),  // 1e4096
    Extended::FromBits(0x7BCA, 0xAE3511626ED559F0ULL),  // 1e4608
};

// The three steps below index the tables by e mod 32, (e div 32) mod 16 and
// e div 512 for e below kPowerOfTenLimit.
static_assert(std::size(kPowersOfTen0To31) == 32);
static_assert(std::size(kPowersOfTen32To480) == 15);
static_assert(std::size(kPowersOfTen512To4608) == 9);

// Exponents from here on leave the extended range in every direction: the
// largest scaling step, 10^4608, times the two others reaches 10^5119.
inline constexpr int kPowerOfTenLimit = 5120;

// The tables as divisors, with the reciprocals of their significands.
template <std::size_t N, std::size_t... I>
constexpr std::array<Divisor, N> AsDivisors(const Extended (&powers)[N],
                                            std::index_sequence<I...>) {
  return {{Divisor(powers[I])...}};
}
template <std::size_t N>
constexpr std::array<Divisor, N> AsDivisors(const Extended (&powers)[N]) {
  return AsDivisors(powers, std::make_index_sequence<N>());
}
inline constexpr auto kPowersOfTen0To31AsDivisors =
    AsDivisors(kPowersOfTen0To31);
inline constexpr auto kPowersOfTen32To480AsDivisors =
    AsDivisors(kPowersOfTen32To480);
inline constexpr auto kPowersOfTen512To4608AsDivisors =
    AsDivisors(kPowersOfTen512To4608);

// Applies op(v, P) for P = 10^(e mod 32), then 10^(32 * ((e div 32) mod
// 16)), then 10^(512 * (e div 512)), P taken from the three tables given
// (the powers themselves or their divisors), skipping factors equal to 1;
// each step is one rounded operation, so the last bit follows this order
// and nothing else. For 0 <= e < kPowerOfTenLimit.
template <typename Power, typename Operation>
inline Extended ScaleByPowerOfTen(Extended v, int e, const Power* up_to_31,
                                  const Power* by_32, const Power* by_512,
                                  Operation op) {
  assert(e >= 0 && e < kPowerOfTenLimit);
  const unsigned u = static_cast<unsigned>(e);
  if (const unsigned i = u % 32; i != 0) v = op(v, up_to_31[i]);
  if (u >= 32) {
    if (const unsigned i = (u / 32) % 16; i != 0) {
      v = op(v, by_32[i - 1]);
    }
    if (const unsigned i = u / 512; i != 0) v = op(v, by_512[i - 1]);
  }
  return v;
}

// v * 10^e and v / 10^e in the three rounded steps above.
inline Extended MultiplyByPowerOfTen(Extended v, int e) {
  return ScaleByPowerOfTen(v, e, kPowersOfTen0To31, kPowersOfTen32To480,
                           kPowersOfTen512To4608, std::multiplies<>());
}
inline Extended DivideByPowerOfTen(Extended v, int e) {
  return ScaleByPowerOfTen(v, e, kPowersOfTen0To31AsDivisors.data(),
                           kPowersOfTen32To480AsDivisors.data(),
                           kPowersOfTen512To4608AsDivisors.data(),
                           std::divides<>());
}

}  // namespace calc

#endif  // TRELVAND_CALC_POWERS_OF_TEN_H_
