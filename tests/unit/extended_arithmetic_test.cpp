// The sums, differences, products, quotients and square roots of our own
// extended-precision arithmetic: worked cases written from the rounding rules
// on every machine; where the compiler's long double is the x87 format, a
// million operands per operation checked against the hardware, bit for bit
// (NaN payloads included).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "numbers/extended.h"
#include "support/extended_operands.h"
#include "support/x87_bits.h"

namespace kelvara::extended_testing {
namespace {

// Runs a table of operands through the software Extended and compares the results bit for bit.
// Where long double has a 64-bit significand, the same table also goes through the hardware, which
// checks the expected values themselves. CheckBinary and the square root test then draw operands
// from a generator and compare the two implementations with each other. ExtendedBits links the two
// sides: E and Hardware make each side's number from the same bits, and Bits and BitsOf turn the
// results back.
struct Case {
  const char* what;
  char op;  // + - * / and s for the square root of a
  // X takes sign and exponent together, then the significand with its leading 1 written out.
  // X(0x3FBF, kTop) is 2^-64, as 0x3FBF - 0x3FFF = -64; X(0x4001, 0xA000000000000000) is 1.25 *
  // 2^2 = 5.
  ExtendedBits a;
  // Not used by the square roots, whose rows put kZero here.
  ExtendedBits b;
  ExtendedBits expected;
};

// Each result worked out by hand from round-to-nearest-even at 64 bits.
constexpr Case kCases[] = {
    // Sums: ties, the bit that breaks a tie, cancellation.
    {"1 + 2^-64 is a tie: stays at the even 1", '+', kOne, X(0x3FBF, kTop), kOne},
    {"1 + 1.5 * 2^-64 is above the tie", '+', kOne, X(0x3FBF, 0xC000000000000000),
     X(0x3FFF, 0x8000000000000001)},
    {"(1 + 2^-63) + 2^-64: a tie from an odd significand goes up", '+',
     X(0x3FFF, 0x8000000000000001), X(0x3FBF, kTop), X(0x3FFF, 0x8000000000000002)},
    {"1 + (2^-64 + 2^-127): a bit shifted far out breaks the tie", '+', kOne,
     X(0x3FBF, 0x8000000000000001), X(0x3FFF, 0x8000000000000001)},
    {"1 - 2^-64 is exact", '-', kOne, X(0x3FBF, kTop), X(0x3FFE, ~uint64_t{0})},
    {"1 - 2^-65 is a tie between 1 - 2^-64 (odd) and 1", '-', kOne, X(0x3FBE, kTop), kOne},
    {"1 - (2^-65 + 2^-128) is just below that tie", '-', kOne, X(0x3FBE, 0x8000000000000001),
     X(0x3FFE, ~uint64_t{0})},
    {"5 - 5 = +0", '-', X(0x4001, 0xA000000000000000), X(0x4001, 0xA000000000000000), kZero},
    {"-5 + 5 = +0", '+', X(0xC001, 0xA000000000000000), X(0x4001, 0xA000000000000000), kZero},
    {"-0 + -0 = -0", '+', kMinusZero, kMinusZero, kMinusZero},
    {"-0 - +0 = -0", '-', kMinusZero, kZero, kMinusZero},
    {"+0 + -0 = +0", '+', kZero, kMinusZero, kZero},
    {"denormal + denormal", '+', kMinDenormal, kMinDenormal, X(0x0000, 2)},
    {"largest denormal + smallest denormal = smallest normal", '+', kMaxDenormal, kMinDenormal,
     kMinNormal},
    {"smallest normal - smallest denormal = largest denormal", '-', kMinNormal, kMinDenormal,
     kMaxDenormal},
    {"largest + largest overflows", '+', kMax, kMax, kInf},
    {"largest + half its last place: a tie from odd, up, to infinity", '+', kMax, X(0x7FBE, kTop),
     kInf},
    {"largest + a quarter of its last place stays", '+', kMax, X(0x7FBD, kTop), kMax},
    {"inf - inf is invalid", '-', kInf, kInf, kDefaultNaN},
    {"-inf + -inf", '+', kMinusInf, kMinusInf, kMinusInf},
    {"a pseudo-denormal counts as the smallest normal", '+', kPseudoDenormal, kZero, kMinNormal},
    {"an unnormal operand is invalid", '+', kUnnormal, kOne, kDefaultNaN},
    // NaN operands.
    {"a signalling NaN comes back quiet", '+', X(0x7FFF, 0x8000000000000005), kOne,
     X(0x7FFF, 0xC000000000000005)},
    {"a quiet NaN wins over a signalling one", '*', X(0x7FFF, 0x8000000000000005),
     X(0xFFFF, 0xC000000000000001), X(0xFFFF, 0xC000000000000001)},
    {"of two quiet NaNs the larger significand wins", '+', X(0xFFFF, 0xC000000000000001),
     X(0x7FFF, 0xC000000000000002), X(0x7FFF, 0xC000000000000002)},
    {"of two equal NaNs the positive one", '/', X(0xFFFF, 0xC000000000000001),
     X(0x7FFF, 0xC000000000000001), X(0x7FFF, 0xC000000000000001)},
    {"a NaN keeps its sign through a subtraction", '-', kOne, X(0xFFFF, 0xC000000000000003),
     X(0xFFFF, 0xC000000000000003)},
    // Products.
    {"(2^32 + 1)(2^32 - 1) = 2^64 - 1 exactly", '*', X(0x401F, 0x8000000080000000),
     X(0x401E, 0xFFFFFFFF00000000), X(0x403E, ~uint64_t{0})},
    {"(2^32 + 1)^2 = 2^64 + 2^33 + 1: a tie, down to even", '*', X(0x401F, 0x8000000080000000),
     X(0x401F, 0x8000000080000000), X(0x403F, 0x8000000100000000)},
    {"(2^32 + 3)(2^32 + 1) = 2^64 + 2^34 + 3: a tie, up to even", '*',
     X(0x401F, 0x8000000180000000), X(0x401F, 0x8000000080000000), X(0x403F, 0x8000000200000002)},
    {"smallest denormal / 2 is a tie: to +0", '*', kMinDenormal, kHalf, kZero},
    {"3 * smallest denormal / 2 = 1.5 units: to 2", '*', X(0x0000, 3), kHalf, X(0x0000, 2)},
    {"smallest normal / 2 is an exact denormal", '*', kMinNormal, kHalf,
     X(0x0000, 0x4000000000000000)},
    {"smallest normal * (1 - 2^-64) rounds up into the normals", '*', kMinNormal,
     X(0x3FFE, ~uint64_t{0}), kMinNormal},
    {"a negative underflow keeps its sign", '*', X(0x8000, 1), X(0x3FFD, kTop), kMinusZero},
    {"-2 * 0 = -0", '*', X(0xC000, kTop), kZero, kMinusZero},
    {"0 * inf is invalid", '*', kZero, kInf, kDefaultNaN},
    {"-inf * -2 = inf", '*', kMinusInf, X(0xC000, kTop), kInf},
    {"largest * 2 overflows", '*', kMax, kTwo, kInf},
    // Quotients.
    {"1 / 3", '/', kOne, X(0x4000, 0xC000000000000000), X(0x3FFD, 0xAAAAAAAAAAAAAAAB)},
    {"2 / 3", '/', kTwo, X(0x4000, 0xC000000000000000), X(0x3FFE, 0xAAAAAAAAAAAAAAAB)},
    {"10 / 4 = 2.5", '/', X(0x4002, 0xA000000000000000), X(0x4001, kTop),
     X(0x4000, 0xA000000000000000)},
    {"1 / 0 = inf", '/', kOne, kZero, kInf},
    {"-1 / 0 = -inf", '/', kMinusOne, kZero, kMinusInf},
    {"1 / -0 = -inf", '/', kOne, kMinusZero, kMinusInf},
    {"0 / 0 is invalid", '/', kZero, kZero, kDefaultNaN},
    {"inf / inf is invalid", '/', kInf, kMinusInf, kDefaultNaN},
    {"-1 / inf = -0", '/', kMinusOne, kInf, kMinusZero},
    {"smallest normal / 2^64 is half the smallest denormal: to 0", '/', kMinNormal, X(0x403F, kTop),
     kZero},
    {"3 units of the smallest denormal / 2 = 1.5 units: to 2", '/', X(0x0000, 3), kTwo,
     X(0x0000, 2)},
    {"largest / 0.5 overflows", '/', kMax, kHalf, kInf},
    // Square roots.
    {"sqrt 2", 's', kTwo, kZero, X(0x3FFF, 0xB504F333F9DE6484)},
    {"sqrt 4 = 2", 's', X(0x4001, kTop), kZero, kTwo},
    {"sqrt (2^64 - 1) is just below a tie: down", 's', X(0x403E, ~uint64_t{0}), kZero,
     X(0x401E, ~uint64_t{0})},
    {"sqrt of the smallest denormal, 2^-16445", 's', kMinDenormal, kZero,
     X(0x1FE0, 0xB504F333F9DE6484)},
    {"sqrt -0 = -0", 's', kMinusZero, kZero, kMinusZero},
    {"sqrt -1 is invalid", 's', kMinusOne, kZero, kDefaultNaN},
    {"sqrt -inf is invalid", 's', kMinusInf, kZero, kDefaultNaN},
    {"sqrt inf = inf", 's', kInf, kZero, kInf},
};

TEST(Extended, WorkedCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Extended r;
    switch (c.op) {
      case '+':
        // The last place of 1 is worth 2^-63, so adding 2^-64 is exactly half of it and the even
        // significand decides; one more bit, however far down, must still push the sum up.
        r = E(c.a) + E(c.b);
        break;
      case '-':
        // Below 1 the last place is worth only 2^-64, half of that above. So 1 - 2^-64 is exact,
        // and the tie comes at 1 - 2^-65.
        r = E(c.a) - E(c.b);
        break;
      case '*':
        // From 2^64 on, neighbouring values are 2 apart. (2^32 + 1)^2 ends in + 1, halfway, and
        // goes down to the even significand.
        r = E(c.a) * E(c.b);
        break;
      case '/':
        // For 1 / 3 the significand repeats 0xAAAA... and the part cut off is two thirds of a
        // unit, so the last digit goes up to B.
        r = E(c.a) / E(c.b);
        break;
      // The 's' rows land here, and b is left out. For 2^64 - 1 the root lies just under 2^32 -
      // 2^-33, the midpoint between the largest value below 2^32 and 2^32 itself, so it rounds
      // down.
      default:
        r = Sqrt(E(c.a));
        break;
    }
    // The bits are compared, not the numbers: as numbers a NaN differs even from itself and -0
    // equals +0, so those rows could not be checked.
    EXPECT_EQ(Show(r.Bits()), Show(c.expected));
  }
}

TEST(Extended, OperandsOfMixedTypesWidenExactly) {
  // (2^32 + 1)(2^32 - 1) = 2^64 - 1: exact here, 2^64 in double.
  const double a = 4294967297.0;
  const double b = 4294967295.0;
  EXPECT_EQ(Show((Extended(a) * b).Bits()), Show(X(0x403E, ~uint64_t{0})));
  // 2^64 is taken away from the unrounded product, leaving -1. Had the product passed through
  // double, the result would be 0.
  EXPECT_EQ(Show((Extended(a) * b - 18446744073709551616.0).Bits()), Show(kMinusOne));
  const float third = 1.0f / 3;  // 0x3EAAAAAB
  // The float is 11184811 / 2^25, so three times it is 1 + 2^-25, which sets bit 38 of the
  // significand. Float arithmetic would round this to 1.
  EXPECT_EQ(Show((Extended(third) * 3).Bits()), Show(X(0x3FFF, 0x8000004000000000)));
  // Each step brings in another operand type: 1 + 0.5 = 1.5, times 2 is 3, less 1 is 2, divided by
  // 4 is 0.5.
  Extended sum = 1;
  sum += 0.5f;
  sum *= 2;
  sum -= 1L;
  sum /= 4LL;
  EXPECT_EQ(Show(sum.Bits()), Show(kHalf));
}

#if LDBL_MANT_DIG == 64

// ---------------------------------------------------------------------------
// Against the x87.

// The worked cases above are what the x87 gives too.
TEST(ExtendedAgainstX87, WorkedCases) {
  // A row that fails here has a wrong expected value or meets different hardware rounding; a row
  // that fails only in the test above points to Extended.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const long double a = Hardware(c.a);
    const long double b = Hardware(c.b);
    long double r = 0;
    switch (c.op) {
      case '+':
        r = a + b;
        break;
      case '-':
        r = a - b;
        break;
      case '*':
        r = a * b;
        break;
      case '/':
        r = a / b;
        break;
      default:
        r = std::sqrt(a);
        break;
    }
    EXPECT_EQ(Show(BitsOf(r)), Show(c.expected));
  }
}

// The two callables do the same operation, ours on Extended and theirs on long double. The op is
// handed to Pair for drawing the operands; it does not choose the calculation, so it must match
// the callables.
template <typename Ours, typename Theirs>
void CheckBinary(const char* name, Op op, uint64_t seed, Ours ours, Theirs theirs) {
  Operands g(seed);
  Differences differences(name);
  for (int i = 0; i < kCount; ++i) {
    // Both sides start from this one pair of bit patterns, so neither gets an operand already
    // rounded by the other.
    const auto [a, b] = Pair(g, op);
    const ExtendedBits mine = ours(E(a), E(b)).Bits();
    const ExtendedBits hardware = BitsOf(theirs(Hardware(a), Hardware(b)));
    // A mismatch is recorded with its operands and both results, and the loop goes on to the
    // remaining pairs.
    if (!(mine == hardware)) {
      differences.Add(Show(a), Show(b), "ours", Show(mine), "x87", Show(hardware));
    }
  }
}

// The lambdas have the same body; their parameter types alone choose between the software operator
// and the hardware one.
TEST(ExtendedAgainstX87, Sums) {
  CheckBinary(
      "+", Op::Add, 1, [](Extended a, Extended b) { return a + b; },
      [](long double a, long double b) { return a + b; });
}

TEST(ExtendedAgainstX87, Differences) {
  CheckBinary(
      "-", Op::Subtract, 2, [](Extended a, Extended b) { return a - b; },
      [](long double a, long double b) { return a - b; });
}

TEST(ExtendedAgainstX87, Products) {
  CheckBinary(
      "*", Op::Multiply, 3, [](Extended a, Extended b) { return a * b; },
      [](long double a, long double b) { return a * b; });
}

TEST(ExtendedAgainstX87, Quotients) {
  CheckBinary(
      "/", Op::Divide, 4, [](Extended a, Extended b) { return a / b; },
      [](long double a, long double b) { return a / b; });
}

// Takes one operand at a time, so it has its own loop in place of CheckBinary, with four ways of
// making that operand.
TEST(ExtendedAgainstX87, SquareRoots) {
  Operands g(5);
  Differences differences("sqrt");
  for (int i = 0; i < kCount; ++i) {
    ExtendedBits v;
    switch (g.Uniform(0, 3)) {
      case 0:
        v = g.Any();
        break;
      case 1: {
        // A perfect square: the root is exact.
        const uint64_t r = g.Bits() >> g.Uniform(32, 63);
        // The shift by at least 32 leaves r below 2^32, so r * r needs at most 64 bits and the
        // product is exact.
        const Extended square = Extended(static_cast<long long>(r)) * static_cast<long long>(r);
        v = (square * E(ExtendedBits::Make(false, g.Uniform(1, 32766) & ~1, kTop))).Bits();
        break;
      }
      case 2: {
        // Next to the square of a 64-bit number, so the root lies close to a
        // value with 64 bits.
        const ExtendedBits r = g.Finite(false, g.Uniform(8200, 24500));
        // The exponent range keeps the square among the normal numbers: twice 8200 less the bias
        // 16383 is 17, and twice 24500 less the bias is 32617, under the largest finite 32766.
        v = (E(r) * E(r)).Bits();
        // A negative step becomes a huge unsigned number, and the addition wraps around to a
        // subtraction: adding -2 takes two units off.
        v.significand += static_cast<uint64_t>(g.Uniform(-2, 2));
        // The step can clear the leading bit, as when kTop - 1 gives 0x7FFFFFFFFFFFFFFF. Without
        // that bit the value would be an unnormal, which is an invalid operand; here it becomes
        // all ones.
        v.significand |= kTop;
        break;
      }
      default:
        // Takes exponents from the bottom of the range, with a negative operand now and then to
        // reach the invalid case.
        v = g.Finite(g.Uniform(0, 7) == 0, g.Uniform(-64, 70));
        break;
    }
    const ExtendedBits mine = Sqrt(E(v)).Bits();
    const ExtendedBits hardware = BitsOf(std::sqrt(Hardware(v)));
    if (!(mine == hardware)) differences.Add(Show(v), "ours", Show(mine), "x87", Show(hardware));
  }
}

#else

// Takes the place of the hardware tests where long double has another significand width, such as
// 53 bits; the worked cases and the mixed types are still tested there.
NEEDS_THE_X87_FORMAT(Arithmetic)

#endif

}  // namespace
}  // namespace kelvara::extended_testing
