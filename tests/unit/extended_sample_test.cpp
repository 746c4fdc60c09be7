// A fixed sample of operands for every operation of the extended arithmetic,
// one hash of the results per operation: every machine must give the x87's
// hashes, and on x86-64 the hardware computes them again.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "numbers/extended.h"
#include "support/extended_operands.h"
#include "support/x87_bits.h"

namespace kelvara::extended_testing {
namespace {

// A sample every machine computes: operands from the raw words of
// mt19937_64 (which the standard fixes), shaped by hand, and one hash of the
// results per operation. The hashes are the x87's: on x86-64 the test below
// the sample computes them again from the hardware.

struct Sample {
  const char* name;
  uint64_t hash;
};

ExtendedBits SampleOperand(std::mt19937_64& rng) {
  const uint64_t w = rng();
  uint64_t sig = rng();
  int exponent = static_cast<int>((w >> 3) % 32767);
  switch (w & 7) {
    case 0:  // any bit pattern
      return ExtendedBits{sig, static_cast<uint16_t>(w >> 16)};
    case 1:  // results near the denormals
      exponent = static_cast<int>((w >> 3) % 140);
      break;
    case 2:  // ordinary sizes
      exponent = 16383 - 70 + static_cast<int>((w >> 3) % 140);
      break;
    case 3:
      sig = ~uint64_t{0} << ((w >> 20) % 64);
      break;
    case 4:
      sig = kTop | (uint64_t{1} << ((w >> 20) % 63));
      break;
    default:
      break;
  }
  if (exponent == 0) {
    sig >>= 1 + (w >> 30) % 63;
  } else {
    sig |= kTop;
  }
  return ExtendedBits::Make((w >> 63) != 0, exponent, sig);
}

// Runs the sample through an arithmetic: each of its members takes and gives
// the bits.
template <typename Arithmetic>
std::vector<Sample> RunSample(const Arithmetic& arithmetic) {
  std::vector<Sample> hashes = {{"+", 0},    {"-", 0},      {"*", 0},     {"/", 0},
                                {"sqrt", 0}, {"single", 0}, {"double", 0}};
  const auto mix = [&](int k, uint64_t v) {
    hashes[static_cast<std::size_t>(k)].hash =
        (hashes[static_cast<std::size_t>(k)].hash ^ v) * 0x100000001B3;
  };
  const auto mixBits = [&](int k, ExtendedBits b) {
    mix(k, b.significand);
    mix(k, b.signExponent);
  };
  std::mt19937_64 rng(13);
  for (int i = 0; i < 100000; ++i) {
    const ExtendedBits a = SampleOperand(rng);
    ExtendedBits b = SampleOperand(rng);
    if (i % 4 == 0) {  // close to a, for sums that cancel or shift far
      const uint64_t w = rng();
      b = ExtendedBits::Make((w & 1) != 0, a.Exponent() + static_cast<int>(w % 141) - 70,
                             b.significand | kTop);
    }
    mixBits(0, arithmetic.Add(a, b));
    mixBits(1, arithmetic.Subtract(a, b));
    mixBits(2, arithmetic.Multiply(a, b));
    mixBits(3, arithmetic.Divide(a, b));
    mixBits(4, arithmetic.Sqrt(a));
    mix(5, arithmetic.ToFloat(a));
    mix(6, arithmetic.ToDouble(a));
  }
  return hashes;
}

struct Ours {
  ExtendedBits Add(ExtendedBits a, ExtendedBits b) const { return (E(a) + E(b)).Bits(); }
  ExtendedBits Subtract(ExtendedBits a, ExtendedBits b) const { return (E(a) - E(b)).Bits(); }
  ExtendedBits Multiply(ExtendedBits a, ExtendedBits b) const { return (E(a) * E(b)).Bits(); }
  ExtendedBits Divide(ExtendedBits a, ExtendedBits b) const { return (E(a) / E(b)).Bits(); }
  ExtendedBits Sqrt(ExtendedBits a) const { return kelvara::Sqrt(E(a)).Bits(); }
  uint64_t ToFloat(ExtendedBits a) const { return std::bit_cast<uint32_t>(E(a).ToFloat()); }
  uint64_t ToDouble(ExtendedBits a) const { return std::bit_cast<uint64_t>(E(a).ToDouble()); }
};

// What the x87 gives for the sample.
const std::vector<Sample> kX87Sample = {
    {"+", 0xB0A13FDBB5FD622A},      {"-", 0xCE337EF7A5827AF9},    {"*", 0xC65D0CC3F56BEFFD},
    {"/", 0x505F05BE0A95FF68},      {"sqrt", 0xD796E88AADA5572D}, {"single", 0x4CDE740B780ACC5D},
    {"double", 0xE7FF201C79624CBF},
};

void ExpectSample(const std::vector<Sample>& computed) {
  for (std::size_t k = 0; k < computed.size(); ++k) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llX",
                  static_cast<unsigned long long>(computed[k].hash));
    EXPECT_EQ(computed[k].hash, kX87Sample[k].hash)
        << computed[k].name << " over the sample hashes to " << text;
  }
}

TEST(Extended, GivesTheX87sResultsForAFixedSample) {
  ExpectSample(RunSample(Ours{}));
}

#if LDBL_MANT_DIG == 64

// ---------------------------------------------------------------------------
// Against the x87.

// The sample's hashes are the hardware's.
struct X87 {
  ExtendedBits Add(ExtendedBits a, ExtendedBits b) const {
    return BitsOf(Hardware(a) + Hardware(b));
  }
  ExtendedBits Subtract(ExtendedBits a, ExtendedBits b) const {
    return BitsOf(Hardware(a) - Hardware(b));
  }
  ExtendedBits Multiply(ExtendedBits a, ExtendedBits b) const {
    return BitsOf(Hardware(a) * Hardware(b));
  }
  ExtendedBits Divide(ExtendedBits a, ExtendedBits b) const {
    return BitsOf(Hardware(a) / Hardware(b));
  }
  ExtendedBits Sqrt(ExtendedBits a) const { return BitsOf(std::sqrt(Hardware(a))); }
  uint64_t ToFloat(ExtendedBits a) const {
    return std::bit_cast<uint32_t>(static_cast<float>(Hardware(a)));
  }
  uint64_t ToDouble(ExtendedBits a) const {
    return std::bit_cast<uint64_t>(static_cast<double>(Hardware(a)));
  }
};

TEST(ExtendedAgainstX87, TheFixedSampleIsTheHardwaresOwn) {
  ExpectSample(RunSample(X87{}));
}

#else

NEEDS_THE_X87_FORMAT(Sample)

#endif

}  // namespace
}  // namespace kelvara::extended_testing
