// The extended-precision arithmetic of our own. Worked cases written from the
// rounding rules run on every machine; where the compiler's long double is the
// x87 format, a million operands per operation are checked against the
// hardware, bit for bit (NaN payloads included).
#include "numbers/extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/x87_bits.h"

namespace kelvara {
namespace {

// Checks the Extended type in three ways. Hand-worked tables push bit patterns through E() into
// Extended and compare the outcome as Show() text. RunSample() feeds a seeded operand stream to an
// adapter, Ours or X87, and folds the results into one hash per operation for ExpectSample().
// Where long double has a 64-bit significand, Operands and Pair() shape random inputs that go to
// Extended and to Hardware(), while Differences collects mismatches and fails the test when it is
// destroyed. The generators carry state, so adding or moving a draw changes the operands after it,
// and in RunSample() the hashes too.
constexpr uint64_t kTop = uint64_t{1} << 63;

// Takes the sign and exponent word first, the reverse of the member order in ExtendedBits, so that
// a constant reads from its high bits to its low ones. The exponent is biased by 16383 and the
// significand holds its integer bit explicitly at bit 63: X(0x4000, 0xC000000000000000) is 1.5 * 2
// = 3.
constexpr ExtendedBits X(uint16_t signExponent, uint64_t significand) {
  return ExtendedBits{significand, signExponent};
}

// Tests compare this text rather than numeric values, so +0 and -0 differ, two NaNs can be equal,
// and a failure prints readable bits. The text takes 4 + 1 + 16 characters and a terminator, 22
// bytes of the 32.
std::string Show(ExtendedBits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(b.signExponent),
                static_cast<unsigned long long>(b.significand));
  return text;
}

// Goes through FromBits() so that an operand enters as an encoding. Unnormals, signalling NaNs and
// pseudo-denormals could not be written as ordinary numeric literals.
Extended E(ExtendedBits b) {
  return Extended::FromBits(b);
}

// Values the cases below use, in the x87's bits.
constexpr ExtendedBits kOne = X(0x3FFF, kTop);
constexpr ExtendedBits kHalf = X(0x3FFE, kTop);
constexpr ExtendedBits kTwo = X(0x4000, kTop);
constexpr ExtendedBits kMinusOne = X(0xBFFF, kTop);
constexpr ExtendedBits kZero = X(0x0000, 0);
constexpr ExtendedBits kMinusZero = X(0x8000, 0);
constexpr ExtendedBits kInf = X(0x7FFF, kTop);
constexpr ExtendedBits kMinusInf = X(0xFFFF, kTop);
// The result expected of an invalid operation such as 0 / 0 or inf - inf: negative, quiet, and
// with no other payload bits. Its sign is part of the expectation.
constexpr ExtendedBits kDefaultNaN = X(0xFFFF, 0xC000000000000000);
constexpr ExtendedBits kMinDenormal = X(0x0000, 1);
// One unit above this, the carry reaches bit 63 and the pattern becomes that of the smallest
// normal, which is why denormal sums can cross over without a gap.
constexpr ExtendedBits kMaxDenormal = X(0x0000, kTop - 1);
constexpr ExtendedBits kMinNormal = X(0x0001, kTop);
constexpr ExtendedBits kMax = X(0x7FFE, ~uint64_t{0});
// Exponent field 0 scales like field 1, so with the top bit set this has the same value as
// kMinNormal in a different encoding. Arithmetic is expected to give back the normal encoding.
constexpr ExtendedBits kPseudoDenormal = X(0x0000, kTop);
// A nonzero exponent field with the top bit clear. The x87 refuses such an encoding as an operand,
// and the cases below expect it to act as an invalid operand or a NaN.
constexpr ExtendedBits kUnnormal = X(0x3FFF, 0x4000000000000000);

struct Case {
  const char* what;
  char op;  // + - * / and s for the square root of a
  ExtendedBits a;
  // Ignored when op is 's'; those cases pass kZero to fill the place.
  ExtendedBits b;
  // Compared bit for bit, so the sign of a zero and the payload of a NaN have to be right as well.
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

// Names the failing case through SCOPED_TRACE, since the comparison at the end of the loop is
// shared by the whole table.
TEST(Extended, WorkedCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Extended r;
    switch (c.op) {
      case '+':
        r = E(c.a) + E(c.b);
        break;
      case '-':
        r = E(c.a) - E(c.b);
        break;
      case '*':
        r = E(c.a) * E(c.b);
        break;
      case '/':
        r = E(c.a) / E(c.b);
        break;
      // Takes 's', and would also take a mistyped operator: a new operation needs a case of its
      // own above this one.
      default:
        r = Sqrt(E(c.a));
        break;
    }
    EXPECT_EQ(Show(r.Bits()), Show(c.expected));
  }
}

// Mixes Extended with built-in types on the right-hand side. If an operand were narrowed, or the
// operation done in the other type, the low bits expected here would be lost.
TEST(Extended, OperandsOfMixedTypesWidenExactly) {
  // (2^32 + 1)(2^32 - 1) = 2^64 - 1: exact here, 2^64 in double.
  const double a = 4294967297.0;
  // The product, 18446744073709551615, needs all 64 bits of the significand, while a double has 53
  // and would round it to 2^64.
  const double b = 4294967295.0;
  EXPECT_EQ(Show((Extended(a) * b).Bits()), Show(X(0x403E, ~uint64_t{0})));
  // Subtracting 2^64 exposes the last bit: the exact product leaves -1, a product rounded to
  // double would leave 0.
  EXPECT_EQ(Show((Extended(a) * b - 18446744073709551616.0).Bits()), Show(kMinusOne));
  // The single is 11184811 * 2^-25, so three times it is 33554433 * 2^-25 = 1 + 2^-25. That sets
  // bit 38 of the significand; in single precision the product would round back to 1.
  const float third = 1.0f / 3;  // 0x3EAAAAAB
  EXPECT_EQ(Show((Extended(third) * 3).Bits()), Show(X(0x3FFF, 0x8000004000000000)));
  // Runs through 1, 1.5, 3, 2 and 0.5, with a different mix of int, float, long and long long
  // operands. The steps are exact, so a wrong end value points at an operator or a conversion and
  // not at rounding.
  Extended sum = 1;
  sum += 0.5f;
  sum *= 2;
  sum -= 1L;
  sum /= 4LL;
  EXPECT_EQ(Show(sum.Bits()), Show(kHalf));
}

// A single's 24 significand bits move up 40 places and a double's 53 move up 11, so 0xCCCCCD
// becomes 0xCCCCCD0000000000. NaN payloads move the same way and gain the quiet bit: payload 1 of
// a double ends up as 0x800. Denormals of the narrower formats become normal here, as the exponent
// range is wider.
TEST(Extended, ConversionsInAreExact) {
  const struct {
    const char* what;
    Extended value;
    ExtendedBits expected;
  } cases[] = {
      {"0.1f", Extended(std::bit_cast<float>(0x3DCCCCCDu)), X(0x3FFB, 0xCCCCCD0000000000)},
      {"smallest denormal single 2^-149", Extended(std::bit_cast<float>(1u)), X(0x3F6A, kTop)},
      {"-0.0f", Extended(-0.0f), kMinusZero},
      {"infinite single", Extended(std::bit_cast<float>(0xFF800000u)), kMinusInf},
      {"signalling single NaN, quieted", Extended(std::bit_cast<float>(0x7F800001u)),
       X(0x7FFF, 0xC000010000000000)},
      {"0.1", Extended(0.1), X(0x3FFB, 0xCCCCCCCCCCCCD000)},
      {"smallest denormal double 2^-1074", Extended(std::bit_cast<double>(uint64_t{1})),
       X(0x3BCD, kTop)},
      {"largest double", Extended(DBL_MAX), X(0x43FE, 0xFFFFFFFFFFFFF800)},
      {"signalling double NaN, quieted", Extended(std::bit_cast<double>(0xFFF0000000000001)),
       X(0xFFFF, 0xC000000000000800)},
      {"0", Extended(0), kZero},
      {"-1", Extended(-1), kMinusOne},
      {"INT_MIN", Extended(INT_MIN), X(0xC01E, kTop)},
      {"INT_MAX", Extended(INT_MAX), X(0x401D, 0xFFFFFFFE00000000)},
      {"2^53 + 1 as a long long", Extended(9007199254740993LL), X(0x4034, 0x8000000000000400)},
      {"LLONG_MIN", Extended(LLONG_MIN), X(0xC03E, kTop)},
      {"LLONG_MAX", Extended(LLONG_MAX), X(0x403D, 0xFFFFFFFFFFFFFFFE)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Show(c.value.Bits()), Show(c.expected));
  }
  // A constant can be made at compile time.
  constexpr Extended kLimit = 9223372036854775808.0;  // 2^63
  // Fails to compile, rather than at run time, if the conversion from double, Bits() or the
  // comparison of bits stops being constexpr.
  static_assert(kLimit.Bits() == X(0x403E, kTop));
}

// Both stores must round once, straight from 64 bits. Take 1 + 2^-24 + 2^-63: rounding to double
// first drops the 2^-63, and what is left is a tie that goes down to 0x3F800000. The single
// expected here is 0x3F800001.
TEST(Extended, StoresToSingleAndDouble) {
  const struct {
    const char* what;
    ExtendedBits value;
    // Expected results are bit patterns, so that signed zeros and NaN payloads count. A NaN keeps
    // the top 24 bits of its significand here: 0xC00003 of 0xC000030000000801 gives 0x7FC00003.
    uint32_t single;
    // A NaN keeps the top 53 bits here. The 0x801 at the bottom of the same payload shifts down 11
    // places and leaves 1, which gives 0x7FF8000060000001.
    uint64_t dbl;
  } cases[] = {
      {"1/3", X(0x3FFD, 0xAAAAAAAAAAAAAAAB), 0x3EAAAAAB, 0x3FD5555555555555},
      {"1 + 2^-24: a tie for single, down to even", X(0x3FFF, 0x8000008000000000), 0x3F800000,
       0x3FF0000010000000},
      {"1 + 2^-24 + 2^-63: above the tie", X(0x3FFF, 0x8000008000000001), 0x3F800001,
       0x3FF0000010000000},
      {"1 + 2^-53 + 2^-52: a tie for double from odd, up", X(0x3FFF, 0x8000000000000C00),
       0x3F800000, 0x3FF0000000000002},
      {"2^-150 is a tie between 0 and the smallest single", X(0x3F69, kTop), 0x00000000,
       0x3690000000000000},
      {"1.5 * 2^-150 rounds to the smallest single", X(0x3F69, 0xC000000000000000), 0x00000001,
       0x3698000000000000},
      {"-2^-150 keeps its sign", X(0xBF69, kTop), 0x80000000, 0xB690000000000000},
      {"2^-126 (1 - 2^-25) rounds up into the normal singles", X(0x3F80, 0xFFFFFF8000000000),
       0x00800000, 0x380FFFFFF0000000},
      {"FLT_MAX + half its last place: to infinity", X(0x407E, 0xFFFFFF8000000000), 0x7F800000,
       0x47EFFFFFF0000000},
      {"just below that: FLT_MAX", X(0x407E, 0xFFFFFF7FFFFFFFFF), 0x7F7FFFFF, 0x47EFFFFFF0000000},
      {"2^-1075 is a tie between 0 and the smallest double", X(0x3BCC, kTop), 0, 0},
      {"1.5 * 2^-1075", X(0x3BCC, 0xC000000000000000), 0, 1},
      {"2^1024", X(0x43FF, kTop), 0x7F800000, 0x7FF0000000000000},
      {"the largest extended, negative", X(0xFFFE, ~uint64_t{0}), 0xFF800000, 0xFFF0000000000000},
      {"the smallest extended denormal", kMinDenormal, 0, 0},
      {"-0", kMinusZero, 0x80000000, 0x8000000000000000},
      {"-inf", kMinusInf, 0xFF800000, 0xFFF0000000000000},
      {"a NaN keeps the top of its payload", X(0x7FFF, 0xC000030000000801), 0x7FC00003,
       0x7FF8000060000001},
      {"a signalling NaN is quieted", X(0xFFFF, 0x8000000000000001), 0xFFC00000,
       0xFFF8000000000000},
      {"an unnormal gives the default NaN", kUnnormal, 0xFFC00000, 0xFFF8000000000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(std::bit_cast<uint32_t>(E(c.value).ToFloat()), c.single);
    EXPECT_EQ(std::bit_cast<uint64_t>(E(c.value).ToDouble()), c.dbl);
  }
}

// Evaluates the six operators separately, because with a NaN none can be derived by negating
// another: a < b and a >= b are both false, and only != holds.
TEST(Extended, ComparesAsIeeeSays) {
  const ExtendedBits nan = X(0x7FFF, 0xC000000000000000);
  const struct {
    const char* what;
    ExtendedBits a;
    ExtendedBits b;
    const char* relations;  // which of == != < <= > >= hold, as "=!<l>g"
  } cases[] = {
      {"NaN against 1", nan, kOne, "!"},
      {"NaN against itself", nan, nan, "!"},
      {"an unnormal against itself", kUnnormal, kUnnormal, "!"},
      {"-0 and +0", kMinusZero, kZero, "=lg"},
      {"a pseudo-denormal and the smallest normal", kPseudoDenormal, kMinNormal, "=lg"},
      {"1 and 1 + 2^-63", kOne, X(0x3FFF, 0x8000000000000001), "!<l"},
      {"-1 and -(1 + 2^-63)", kMinusOne, X(0xBFFF, 0x8000000000000001), "!>g"},
      {"the smallest denormal and 0", kMinDenormal, kZero, "!>g"},
      {"-0 and the smallest negative denormal", kMinusZero, X(0x8000, 1), "!>g"},
      {"-inf and -largest", kMinusInf, X(0xFFFE, ~uint64_t{0}), "!<l"},
      {"inf and inf", kInf, kInf, "=lg"},
      {"-1 and 1", kMinusOne, kOne, "!<l"},
      {"2 and 1", kTwo, kOne, "!>g"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Extended a = E(c.a);
    const Extended b = E(c.b);
    // The letters are appended in the fixed order = ! < l > g, and the strings in the table have
    // to follow that order to match.
    std::string holds;
    if (a == b) holds += '=';
    if (a != b) holds += '!';
    if (a < b) holds += '<';
    if (a <= b) holds += 'l';
    if (a > b) holds += '>';
    if (a >= b) holds += 'g';
    EXPECT_EQ(holds, c.relations);
  }
  // Constants of the other types mix in.
  EXPECT_TRUE(Extended(0.5f) < 1);
  // A plain int on the left: the comparison has to work with the built-in type as its first
  // operand too.
  EXPECT_TRUE(-32768 <= Extended(-32768.0));
  // Twice DBL_MAX is still finite in this format, whose exponents reach 2^16383.
  EXPECT_TRUE(Extended(DBL_MAX) * 2 > DBL_MAX);
}

TEST(Extended, ClassifiesAndChangesSigns) {
  EXPECT_TRUE(E(X(0x7FFF, 0xC000000000000000)).IsNaN());
  EXPECT_TRUE(E(X(0x7FFF, 0x8000000000000001)).IsNaN());
  // The top bit is clear although the exponent field is not zero, so the exponent alone cannot
  // decide IsNaN().
  EXPECT_TRUE(E(kUnnormal).IsNaN()) << "an encoding the x87 refuses behaves as a NaN";
  EXPECT_FALSE(E(kInf).IsNaN());
  EXPECT_FALSE(E(kMinDenormal).IsNaN());
  EXPECT_TRUE(E(kMinusInf).IsInf());
  // The largest finite value is the last encoding before infinity.
  EXPECT_FALSE(E(kMax).IsInf());
  EXPECT_TRUE(E(kMinusZero).IsZero());
  // A denormal has exponent field 0 just like zero, so the significand has to be looked at too.
  EXPECT_FALSE(E(kMinDenormal).IsZero());
  EXPECT_EQ(Show(E(kMinusInf).Abs().Bits()), Show(kInf));
  // Abs() is expected to clear the sign bit only. Unlike the arithmetic operators it must not set
  // the quiet bit of a signalling NaN.
  EXPECT_EQ(Show(E(X(0xFFFF, 0x8000000000000001)).Abs().Bits()),
            Show(X(0x7FFF, 0x8000000000000001)))
      << "the sign changes and nothing else, even of a NaN";
  EXPECT_EQ(Show((-E(kZero)).Bits()), Show(kMinusZero));
  // Negation flips the sign bit even of an invalid encoding and does not replace it with the
  // default NaN.
  EXPECT_EQ(Show((-E(kUnnormal)).Bits()), Show(X(0xBFFF, 0x4000000000000000)));
}

// Ties go to the even neighbour, and a result of zero keeps the operand's sign. With exponent
// 0x403D the lowest significand bit is worth 0.5, with 0x403E it is worth 1, so from 2^63 upwards
// there is no fraction left to round.
TEST(Extended, RoundsToWholeNumbers) {
  const struct {
    const char* what;
    ExtendedBits value;
    ExtendedBits expected;
  } cases[] = {
      {"2.5 to 2", X(0x4000, 0xA000000000000000), kTwo},
      {"3.5 to 4", X(0x4000, 0xE000000000000000), X(0x4001, kTop)},
      {"-1.5 to -2", X(0xBFFF, 0xC000000000000000), X(0xC000, kTop)},
      {"0.5 to +0", kHalf, kZero},
      {"-0.5 to -0", X(0xBFFE, kTop), kMinusZero},
      {"-0.25 to -0", X(0xBFFD, kTop), kMinusZero},
      {"0.5 + 2^-64 to 1", X(0x3FFE, 0x8000000000000001), kOne},
      {"0.75 to 1", X(0x3FFE, 0xC000000000000000), kOne},
      {"2^62 + 0.5 to 2^62", X(0x403D, 0x8000000000000001), X(0x403D, kTop)},
      {"2^62 + 1.5 to 2^62 + 2", X(0x403D, 0x8000000000000003), X(0x403D, 0x8000000000000004)},
      {"2^63 - 0.5 to 2^63", X(0x403D, ~uint64_t{0}), X(0x403E, kTop)},
      {"2^63 + 1 is whole already", X(0x403E, 0x8000000000000001), X(0x403E, 0x8000000000000001)},
      {"the smallest denormal to +0", kMinDenormal, kZero},
      {"-inf stays", kMinusInf, kMinusInf},
      {"a signalling NaN comes back quiet", X(0x7FFF, 0x8000000000000001),
       X(0x7FFF, 0xC000000000000001)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Show(E(c.value).Nearbyint().Bits()), Show(c.expected));
  }
}

// The range is lopsided: -2^63 fits and 2^63 does not. The format's 64 bits hold both -2^63 - 1
// and 2^63 - 1 exactly, so the cases sit right beside the limits.
TEST(Extended, TruncatesToInt64) {
  const struct {
    const char* what;
    Extended value;
    bool fits;
    int64_t expected;
  } cases[] = {
      {"-2.75", Extended(-2.75), true, -2},
      {"0.9", Extended(0.9), true, 0},
      {"-0", Extended(-0.0), true, 0},
      {"2^63 - 1", Extended(LLONG_MAX), true, LLONG_MAX},
      {"-2^63", Extended(LLONG_MIN), true, LLONG_MIN},
      {"2^63", Extended(9223372036854775808.0), false, 0},
      {"-2^63 - 1", Extended(LLONG_MIN) - 1, false, 0},
      {"1e300", Extended(1e300), false, 0},
      {"inf", E(kInf), false, 0},
      {"NaN", E(kDefaultNaN), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A marker value: when ToInt64() returns false it must leave the output as it was, which the
    // second check below verifies.
    int64_t out = 12345;
    EXPECT_EQ(c.value.ToInt64(out), c.fits);
    EXPECT_EQ(out, c.fits ? c.expected : 12345);
  }
}

// ---------------------------------------------------------------------------
// A sample every machine computes: operands from the raw words of
// mt19937_64 (which the standard fixes), shaped by hand, and one hash of the
// results per operation. The hashes are the x87's: on x86-64 the test below
// the sample computes them again from the hardware.

struct Sample {
  const char* name;
  // Starts at 0 and is chained over the results in the order they are computed, so the order of
  // the iterations is part of the value.
  uint64_t hash;
};

// Uses the raw generator words with shifts and remainders and no standard distribution, since the
// algorithms of the distributions may differ between libraries and would give other operands.
ExtendedBits SampleOperand(std::mt19937_64& rng) {
  // One word steers everything but the significand: bits 0 to 2 pick the kind, the bits from 3 up
  // the exponent, later bits the shift counts, and bit 63 the sign. Both words are drawn before
  // the switch, so an operand uses two draws whatever its kind.
  const uint64_t w = rng();
  uint64_t sig = rng();
  // Gives 0 to 32766, leaving out field 32767. Infinities and NaNs therefore come from the raw
  // patterns of case 0 alone.
  int exponent = static_cast<int>((w >> 3) % 32767);
  switch (w & 7) {
    case 0:  // any bit pattern
      // Returns early so that the fix-up of the top bit below is skipped and invalid encodings
      // stay in the sample.
      return ExtendedBits{sig, static_cast<uint16_t>(w >> 16)};
    case 1:  // results near the denormals
      exponent = static_cast<int>((w >> 3) % 140);
      break;
    case 2:  // ordinary sizes
      // Fields 16313 to 16452, which is 2^-70 to 2^69.
      exponent = 16383 - 70 + static_cast<int>((w >> 3) % 140);
      break;
    case 3:
      // A run of ones from the top bit down. The remainder keeps the shift below 64, as a 64-bit
      // shift would be undefined.
      sig = ~uint64_t{0} << ((w >> 20) % 64);
      break;
    case 4:
      // The top bit and one lower bit, so products of two such values are short and often exact or
      // ties.
      sig = kTop | (uint64_t{1} << ((w >> 20) % 63));
      break;
    default:
      break;
  }
  if (exponent == 0) {
    // Shifts by 1 to 63, which clears the top bit, so the result is a true denormal or zero and
    // not a pseudo-denormal.
    sig >>= 1 + (w >> 30) % 63;
  } else {
    // A nonzero exponent field needs the top bit, or the operand would be an unnormal.
    sig |= kTop;
  }
  return ExtendedBits::Make((w >> 63) != 0, exponent, sig);
}

// Runs the sample through an arithmetic: each of its members takes and gives
// the bits.
template <typename Arithmetic>
std::vector<Sample> RunSample(const Arithmetic& arithmetic) {
  // The positions matter: the numbers passed to mix and mixBits below index this list, and
  // ExpectSample() pairs it with kX87Sample by position.
  std::vector<Sample> hashes = {{"+", 0},    {"-", 0},      {"*", 0},     {"/", 0},
                                {"sqrt", 0}, {"single", 0}, {"double", 0}};
  // Xors the word in, then multiplies modulo 2^64 by an odd constant. An odd multiplier loses
  // nothing, so if two runs differ in a single word their hashes stay different however many equal
  // words follow.
  const auto mix = [&](int k, uint64_t v) {
    hashes[static_cast<std::size_t>(k)].hash =
        (hashes[static_cast<std::size_t>(k)].hash ^ v) * 0x100000001B3;
  };
  // Feeds both parts of the encoding, so a wrong sign or exponent changes the hash as surely as a
  // wrong significand.
  const auto mixBits = [&](int k, ExtendedBits b) {
    mix(k, b.significand);
    mix(k, b.signExponent);
  };
  // The seed, the number of iterations and the draws below are all baked into the hashes in
  // kX87Sample.
  std::mt19937_64 rng(13);
  for (int i = 0; i < 100000; ++i) {
    const ExtendedBits a = SampleOperand(rng);
    ExtendedBits b = SampleOperand(rng);
    if (i % 4 == 0) {  // close to a, for sums that cancel or shift far
      const uint64_t w = rng();
      // Moves the exponent by -70 to 70 from that of a. Small distances cancel, while those beyond
      // 64 push b wholly below the last place of a, where it can only affect the rounding. The top
      // bit is set because b may have been drawn as a denormal.
      b = ExtendedBits::Make((w & 1) != 0, a.Exponent() + static_cast<int>(w % 141) - 70,
                             b.significand | kTop);
    }
    mixBits(0, arithmetic.Add(a, b));
    mixBits(1, arithmetic.Subtract(a, b));
    mixBits(2, arithmetic.Multiply(a, b));
    mixBits(3, arithmetic.Divide(a, b));
    // The square root and the two stores take a alone, so the replacement of b above does not
    // change what they see.
    mixBits(4, arithmetic.Sqrt(a));
    mix(5, arithmetic.ToFloat(a));
    mix(6, arithmetic.ToDouble(a));
  }
  return hashes;
}

// Adapter that gives Extended the bits-in, bits-out members RunSample() calls, so the same loop
// can drive another arithmetic.
struct Ours {
  ExtendedBits Add(ExtendedBits a, ExtendedBits b) const { return (E(a) + E(b)).Bits(); }
  ExtendedBits Subtract(ExtendedBits a, ExtendedBits b) const { return (E(a) - E(b)).Bits(); }
  ExtendedBits Multiply(ExtendedBits a, ExtendedBits b) const { return (E(a) * E(b)).Bits(); }
  ExtendedBits Divide(ExtendedBits a, ExtendedBits b) const { return (E(a) / E(b)).Bits(); }
  // Qualified because inside this struct the plain name finds the member, which takes
  // ExtendedBits.
  ExtendedBits Sqrt(ExtendedBits a) const { return kelvara::Sqrt(E(a)).Bits(); }
  // The 32 bits widen to 64 so that mix can take singles and doubles alike.
  uint64_t ToFloat(ExtendedBits a) const { return std::bit_cast<uint32_t>(E(a).ToFloat()); }
  uint64_t ToDouble(ExtendedBits a) const { return std::bit_cast<uint64_t>(E(a).ToDouble()); }
};

// What the x87 gives for the sample.
const std::vector<Sample> kX87Sample = {
    {"+", 0xB0A13FDBB5FD622A},      {"-", 0xCE337EF7A5827AF9},    {"*", 0xC65D0CC3F56BEFFD},
    {"/", 0x505F05BE0A95FF68},      {"sqrt", 0xD796E88AADA5572D}, {"single", 0x4CDE740B780ACC5D},
    {"double", 0xE7FF201C79624CBF},
};

// Expects the hashes in the order of kX87Sample. A mismatch tells which operation went wrong but
// not for which operands; the comparisons with the hardware print those.
void ExpectSample(const std::vector<Sample>& computed) {
  for (std::size_t k = 0; k < computed.size(); ++k) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llX",
                  static_cast<unsigned long long>(computed[k].hash));
    // The message shows the computed hash in the notation of the table, so the two can be compared
    // directly.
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

constexpr int kCount = 1000000;

// Random operands: bit patterns of every kind, finite values over the whole
// exponent range with significands shaped to make ties and exact results,
// and the special values.
class Operands {
 public:
  // A fixed seed makes a run repeatable with the same build.
  explicit Operands(uint64_t seed) : rng_(seed) {}

  uint64_t Bits() { return rng_(); }
  // Both ends are included. The values may differ between standard libraries, which does no harm
  // here because these operands are checked against the hardware at once and not against stored
  // hashes.
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Coin() { return (rng_() & 1) != 0; }

  // A significand with its top bit set.
  uint64_t Significand() {
    // Values 6 to 9 fall to the default, so four in ten significands are plain random bits and the
    // rest are shaped.
    switch (Uniform(0, 9)) {
      case 0:  // a few bits: products and quotients come out exact or as ties
        return kTop | (uint64_t{1} << Uniform(0, 62)) | (uint64_t{1} << Uniform(0, 62));
      case 1:  // ones from the top down to some bit
        return ~uint64_t{0} << Uniform(0, 63);
      case 2:  // all ones but a few
        // The cleared bits lie between 0 and 62, so the top bit stays set.
        return ~((uint64_t{1} << Uniform(0, 62)) | (uint64_t{1} << Uniform(0, 62)));
      case 3: {  // random high bits, then one bit and zeros: a tie where that bit is cut off
        // Keeps random bits from p up, forces bit p and leaves zeros below. A cut just above p
        // then drops exactly half a unit.
        const int p = Uniform(0, 62);
        return kTop | (Bits() & (~uint64_t{0} << p)) | (uint64_t{1} << p);
      }
      case 4:  // a power of two: a product or quotient is the other operand, scaled
        return kTop;
      case 5:  // the top bit and a few bits at the bottom: a sum whose tie such bits break
        // Leaves between 1 and 24 random bits at the bottom.
        return kTop | (Bits() >> Uniform(40, 63));
      default:
        return kTop | Bits();
    }
  }

  // A finite value of about 2^(exponent - bias); at or below 0 the exponent
  // makes a denormal (or a zero, far enough down).
  ExtendedBits Finite(bool negative, int exponent) {
    const uint64_t sig = Significand();
    // Capped at 32766, since field 32767 would turn the value into an infinity or a NaN.
    if (exponent >= 1) return ExtendedBits::Make(negative, std::min(exponent, 32766), sig);
    // Field 0 scales like field 1, so an exponent of 0 already costs one shift and -3 costs four.
    const int shift = 1 - exponent;
    // Shifting a 64-bit value by 64 or more is undefined, so there a coin picks the smallest
    // denormal or zero.
    return ExtendedBits::Make(negative, 0, shift >= 64 ? (Coin() ? 1 : 0) : sig >> shift);
  }

  // Draws from 14 kinds of equal weight; the last two share the default, which gives a finite
  // value.
  ExtendedBits Special() {
    const bool negative = Coin();
    switch (Uniform(0, 13)) {
      case 0:
        return ExtendedBits::Make(negative, 0, 0);
      case 1:
        return ExtendedBits::Make(negative, 0x7FFF, kTop);
      case 2:  // quiet NaN
        // A shift of at least 2 keeps the random payload off the top bit and the quiet bit.
        return ExtendedBits::Make(negative, 0x7FFF,
                                  0xC000000000000000 | (Bits() >> Uniform(2, 63)));
      case 3:  // signalling NaN
        // The shift keeps the quiet bit clear, and the final 1 keeps the payload from being zero,
        // which would make this an infinity.
        return ExtendedBits::Make(negative, 0x7FFF, kTop | (Bits() >> Uniform(2, 63)) | 1);
      case 4:  // NaNs with the same payloads, to see which one wins
        // With so few significands, pairs often agree in payload and differ only in sign or in
        // being quiet, which tests the rules for choosing between two NaNs.
        return ExtendedBits::Make(negative, 0x7FFF,
                                  Coin() ? 0xC000000000000001 : 0x8000000000000001);
      case 5:
        return ExtendedBits::Make(negative, 0, Coin() ? 1 : kTop - 1);
      case 6:
        return ExtendedBits::Make(negative, 1, kTop);
      case 7:
        return ExtendedBits::Make(negative, 0x7FFE, ~uint64_t{0});
      case 8:
        return ExtendedBits::Make(negative, 0x3FFF, kTop);
      case 9:  // pseudo-denormal
        return ExtendedBits::Make(negative, 0, kTop | Bits());
      case 10:  // unnormal or pseudo-zero
        // The shift by one clears the top bit, which is what makes the encoding invalid under a
        // nonzero exponent field.
        return ExtendedBits::Make(negative, Uniform(1, 0x7FFE), Coin() ? 0 : Bits() >> 1);
      case 11:  // pseudo-infinity, pseudo-NaN
        return ExtendedBits::Make(negative, 0x7FFF, Coin() ? 0 : Bits() >> 1);
      default:
        return Finite(negative, Uniform(-70, 32766));
    }
  }

  // Any operand at all.
  ExtendedBits Any() {
    // One in sixteen is a raw pattern, one in sixteen a special value, and the rest are finite.
    switch (Uniform(0, 15)) {
      case 0:
        return ExtendedBits{Bits(), static_cast<uint16_t>(Bits())};
      case 1:
        return Special();
      default:
        // Exponents down to -64 reach shifts of 65 in Finite(), so denormals of every length and
        // zeros turn up.
        return Finite(Coin(), Uniform(-64, 32766));
    }
  }

 private:
  std::mt19937_64 rng_;
};

enum class Op { Add, Subtract, Multiply, Divide };

// Pairs for an operation: independent, close to each other (cancellation and
// far shifts in sums), and with results near the edges of the exponent range
// (underflow to denormals and zero, overflow).
std::pair<ExtendedBits, ExtendedBits> Pair(Operands& g, Op op) {
  // Of eight kinds, 0 and 1 are independent, 2 has a special first operand, 3 and 4 have close
  // operands, and 5 to 7 aim at the edges of the exponent range.
  const int kind = g.Uniform(0, 7);
  if (kind <= 1) return {g.Any(), g.Any()};
  if (kind == 2) return {g.Special(), g.Any()};
  if (kind <= 4) {
    const ExtendedBits a = g.Finite(g.Coin(), g.Uniform(-64, 32766));
    // A denormal has field 0 but the scale of field 1, so the distance is counted from at least 1.
    int eb = std::max(a.Exponent(), 1) + g.Uniform(-70, 70);
    // For products and quotients closeness serves no purpose; b gets an ordinary size so that the
    // result stays within about 70 powers of two of a.
    if (op == Op::Multiply || op == Op::Divide) eb = g.Uniform(16383 - 70, 16383 + 70);
    ExtendedBits b = g.Finite(g.Coin(), eb);
    // Needs both operands normal, as copying the significand only makes sense with the top bit
    // set. A shift of 60, say, lets just the low four bits differ, so with equal exponents and a
    // subtraction at most four bits survive.
    if (g.Coin() && b.Exponent() != 0 && a.Exponent() != 0) {
      // The same significand but for the low bits: deep cancellation.
      b.significand = a.significand ^ (g.Bits() >> g.Uniform(1, 63));
      b.significand |= kTop;
    }
    return {a, b};
  }
  // Results near the smallest and the largest exponents.
  const bool low = g.Coin();
  // The exponent field wanted for the result. The low range runs from below the smallest denormal
  // up to the first normals, the high one from just under the largest finite field, 32766, to past
  // it.
  const int target = low ? g.Uniform(-70, 3) : g.Uniform(32762, 32770);
  if (op == Op::Add || op == Op::Subtract) {
    // Sums cannot reach far beyond their operands, so the operands themselves are put near the
    // edge; at the high end b is at most eight times smaller, so that it can still carry the sum
    // over.
    const int e = low ? g.Uniform(-64, 70) : g.Uniform(32700, 32766);
    return {g.Finite(g.Coin(), e),
            g.Finite(g.Coin(), low ? g.Uniform(-64, 70) : e - g.Uniform(0, 3))};
  }
  // Products: ea + eb - bias is about the target; quotients: ea - eb + bias.
  if (g.Uniform(0, 3) == 0) {
    // Just below the smallest normal: a denormal result that rounds up into
    // the normals, or stays one step below them.
    const int ea = g.Uniform(1, 32766);
    // Within three units of all ones. As the other operand is a power of two, the result keeps
    // this significand unless the exponent range forces a cut.
    const ExtendedBits a =
        ExtendedBits::Make(g.Coin(), ea, ~uint64_t{0} - static_cast<uint64_t>(g.Uniform(0, 3)));
    const int eb =
        op == Op::Multiply ? 16383 - ea + g.Uniform(-1, 1) : ea - 16383 + g.Uniform(-1, 1);
    return {a, ExtendedBits::Make(g.Coin(), std::clamp(eb, 1, 32766), kTop)};
  }
  // The bounds keep the eb worked out below within 1 to 32766. For a product with target 3, ea
  // runs from 1 to 16385, and 16385 gives eb = 3 + 16383 - 16385 = 1.
  const int ea =
      op == Op::Multiply
          ? g.Uniform(std::max(1, target + 16383 - 32766), std::min(32766, target + 16382))
          : g.Uniform(std::max(1, target - 16382), std::min(32766, target + 16383));
  // The exponent relations above solved for eb, so that the pair lands on the target field, give
  // or take the one step the significands can add.
  const int eb = op == Op::Multiply ? target + 16383 - ea : ea + 16383 - target;
  return {g.Finite(g.Coin(), ea), g.Finite(g.Coin(), eb)};
}

// The sample's hashes are the hardware's.
struct X87 {
  // These members never touch Extended: Hardware() turns the bits into a long double, the
  // compiler's own operator does the work, and BitsOf() takes the result apart again.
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
    // Converts straight from long double to float, so the hardware too rounds only once.
    return std::bit_cast<uint32_t>(static_cast<float>(Hardware(a)));
  }
  uint64_t ToDouble(ExtendedBits a) const {
    return std::bit_cast<uint64_t>(static_cast<double>(Hardware(a)));
  }
};

// Shares kX87Sample with the portable test but not the arithmetic. If this one fails, the cause
// lies in the sample or the table and not in Extended.
TEST(ExtendedAgainstX87, TheFixedSampleIsTheHardwaresOwn) {
  ExpectSample(RunSample(X87{}));
}

// The worked cases above are what the x87 gives too.
TEST(ExtendedAgainstX87, WorkedCases) {
  // Checks the expectations themselves: Extended takes no part, so a failure here means an entry
  // in the table is wrong for the x87.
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

// Counts the differences and shows the first few.
class Differences {
 public:
  explicit Differences(const char* name) : name_(name) {}
  // Runs at the end of the test body, so the object has to be declared outside the loop whose
  // mismatches it counts.
  ~Differences() { EXPECT_EQ(count_, 0) << name_ << ": differences in " << kCount; }
  template <typename... Texts>
  void Add(const Texts&... texts) {
    // Counts before it returns, so the destructor reports the true total although only the first
    // ten are printed.
    if (++count_ > 10) return;
    std::string line = name_;
    ((line += " ", line += texts), ...);
    // A non-fatal failure, so the loop goes on and the remaining operands are still compared.
    ADD_FAILURE() << line;
  }

 private:
  const char* name_;
  int count_ = 0;
};

// Runs the same pairs through two callables, one on Extended and one on long double. They are
// template parameters because the operand types differ.
template <typename Ours, typename Theirs>
void CheckBinary(const char* name, Op op, uint64_t seed, Ours ours, Theirs theirs) {
  Operands g(seed);
  Differences differences(name);
  for (int i = 0; i < kCount; ++i) {
    // The operation is passed along because Pair() aims at overflow and underflow differently for
    // sums, products and quotients.
    const auto [a, b] = Pair(g, op);
    const ExtendedBits mine = ours(E(a), E(b)).Bits();
    const ExtendedBits hardware = BitsOf(theirs(Hardware(a), Hardware(b)));
    // Compares encodings and not values: as values two NaNs would never be equal, and zeros of
    // opposite sign always would.
    if (!(mine == hardware)) {
      differences.Add(Show(a), Show(b), "ours", Show(mine), "x87", Show(hardware));
    }
  }
}

TEST(ExtendedAgainstX87, Sums) {
  // Gives both sides the same expression in their own type. The seeds differ from test to test, so
  // each one sees its own operands.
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
        // The shift left r with at most 32 bits, so the square fits into 64 and this product is
        // not rounded.
        const Extended square = Extended(static_cast<long long>(r)) * static_cast<long long>(r);
        v = (square * E(ExtendedBits::Make(false, g.Uniform(1, 32766) & ~1, kTop))).Bits();
        break;
      }
      case 2: {
        // Next to the square of a 64-bit number, so the root lies close to a
        // value with 64 bits.
        const ExtendedBits r = g.Finite(false, g.Uniform(8200, 24500));
        // With fields from 8200 to 24500 the square lands between about 17 and 32618, so it
        // neither overflows nor becomes denormal.
        v = (E(r) * E(r)).Bits();
        // Moves up to two units either way; a negative step wraps as unsigned and so subtracts.
        v.significand += static_cast<uint64_t>(g.Uniform(-2, 2));
        // The step can carry out of the top or borrow from it: all ones plus 2 wraps to 1. Setting
        // the bit again keeps the operand a valid normal.
        v.significand |= kTop;
        break;
      }
      default:
        // One in eight is negative, where a nonzero operand is invalid; the low exponents give
        // denormals, which have to be normalised before a root is taken.
        v = g.Finite(g.Uniform(0, 7) == 0, g.Uniform(-64, 70));
        break;
    }
    const ExtendedBits mine = Sqrt(E(v)).Bits();
    const ExtendedBits hardware = BitsOf(std::sqrt(Hardware(v)));
    if (!(mine == hardware)) differences.Add(Show(v), "ours", Show(mine), "x87", Show(hardware));
  }
}

TEST(ExtendedAgainstX87, Comparisons) {
  Operands g(6);
  Differences differences("comparisons");
  // A generic lambda, so both types are asked by the same code. A dot marks a relation that does
  // not hold, which keeps the six positions fixed.
  const auto relations = [](auto a, auto b) {
    return std::string{a == b ? '=' : '.', a != b ? '!' : '.', a < b ? '<' : '.',
                       a <= b ? 'l' : '.', a > b ? '>' : '.',  a >= b ? 'g' : '.'};
  };
  for (int i = 0; i < kCount; ++i) {
    auto [a, b] = Pair(g, Op::Add);
    switch (g.Uniform(0, 3)) {
      case 0:
        // Equal operands hardly ever come up by chance. For a NaN this also checks that it is
        // unequal to itself.
        b = a;
        break;
      case 1:
        b = a;
        // The same magnitude with the other sign: zeros must compare equal and other numbers must
        // not.
        b.signExponent ^= 0x8000;
        break;
      default:
        break;
    }
    const std::string mine = relations(E(a), E(b));
    const std::string hardware = relations(Hardware(a), Hardware(b));
    if (mine != hardware) differences.Add(Show(a), Show(b), "ours", mine, "x87", hardware);
  }
}

TEST(ExtendedAgainstX87, ClassificationsAndSigns) {
  Operands g(7);
  Differences differences("classification");
  for (int i = 0; i < kCount; ++i) {
    const ExtendedBits v = g.Any();
    const Extended x = E(v);
    const long double h = Hardware(v);
    const std::string mine = {x.IsNaN() ? 'n' : '.', x.IsInf() ? 'i' : '.', x.IsZero() ? 'z' : '.'};
    const std::string hardware = {std::isnan(h) ? 'n' : '.', std::isinf(h) ? 'i' : '.',
                                  h == 0 ? 'z' : '.'};
    if (mine != hardware) differences.Add(Show(v), "ours", mine, "x87", hardware);
    // Compared as bits, because neither operation may change anything but the sign, even in a NaN.
    if (!(x.Abs().Bits() == BitsOf(std::fabs(h))) || !((-x).Bits() == BitsOf(-h))) {
      differences.Add(Show(v), "Abs or -");
    }
  }
}

TEST(ExtendedAgainstX87, WholeNumbers) {
  Operands g(8);
  Differences differences("nearbyint");
  for (int i = 0; i < kCount; ++i) {
    // Mostly fields 16380 to 16449, about 2^-3 to 2^66, which spans everything from values that
    // round to zero to those too large to have a fraction.
    ExtendedBits v =
        g.Uniform(0, 7) == 0 ? g.Any() : g.Finite(g.Coin(), g.Uniform(16383 - 3, 16383 + 66));
    // Only values from 1 up to below 2^63 have both an integer bit and a fraction bit, which keeps
    // the shift counts below between 1 and 63.
    if (g.Coin() && v.Exponent() >= 16383 && v.Exponent() < 16383 + 63) {
      // An exact half, or one unit beside it.
      const int fraction = 16383 + 63 - v.Exponent();
      // Clears the fraction. For a value from 2 to 4 the field is 16384 and the fraction has 62
      // bits.
      v.significand &= ~uint64_t{0} << fraction;
      // Sets the highest fraction bit, which is worth exactly 0.5.
      v.significand |= uint64_t{1} << (fraction - 1);
      v.significand += static_cast<uint64_t>(g.Uniform(-1, 1));
      // With a single fraction bit and all ones above it, adding 1 wraps the significand to 0, so
      // the top bit is put back.
      v.significand |= kTop;
    }
    const Extended x = E(v);
    const long double h = Hardware(v);
    const ExtendedBits mine = x.Nearbyint().Bits();
    // Follows the current rounding mode, which no test here changes from the default, to nearest
    // with ties to even.
    const ExtendedBits hardware = BitsOf(std::nearbyint(h));
    if (!(mine == hardware)) differences.Add(Show(v), "ours", Show(mine), "x87", Show(hardware));
    int64_t whole = 0;
    const bool fits = x.ToInt64(whole);
    // Both limits are exact in 64 bits and both are excluded, so -2^63 is in range and 2^63 is
    // not. A NaN fails both comparisons and counts as out of range.
    const bool inRange = h > -9223372036854775809.0L && h < 9223372036854775808.0L;
    // The order matters: the cast of h is reached only when fits and inRange are both true, as
    // converting a value out of range would be undefined.
    if (fits != inRange || (fits && whole != static_cast<int64_t>(h))) {
      differences.Add(Show(v), "ToInt64", std::to_string(whole));
    }
  }
}

TEST(ExtendedAgainstX87, ConversionsIn) {
  Operands g(9);
  Differences differences("conversion in");
  for (int i = 0; i < kCount; ++i) {
    uint32_t single = static_cast<uint32_t>(g.Bits());
    uint64_t dbl = g.Bits();
    if (g.Uniform(0, 7) == 0) {  // denormals and zeros
      single &= 0x807FFFFF >> g.Uniform(0, 23);
      dbl &= 0x800FFFFFFFFFFFFF >> g.Uniform(0, 52);
    }
    const float f = std::bit_cast<float>(single);
    const double d = std::bit_cast<double>(dbl);
    if (!(Extended(f).Bits() == BitsOf(f))) differences.Add("float", std::to_string(single));
    if (!(Extended(d).Bits() == BitsOf(d))) differences.Add("double", std::to_string(dbl));
    // The random shift spreads the magnitudes over all bit lengths, so short integers are tried as
    // often as long ones.
    const auto n = static_cast<long long>(g.Bits() >> g.Uniform(0, 63)) * (g.Coin() ? 1 : -1);
    const int small = static_cast<int>(n);
    // The three checks cover the long long, long and int conversions; small holds just the low 32
    // bits of n.
    if (!(Extended(n).Bits() == BitsOf(static_cast<long double>(n))) ||
        !(Extended(static_cast<long>(n)).Bits() == BitsOf(static_cast<long double>(n))) ||
        !(Extended(small).Bits() == BitsOf(static_cast<long double>(small)))) {
      differences.Add("integer", std::to_string(n));
    }
  }
  // Limits and small values that random draws cannot be relied on to hit. The magnitude of
  // LLONG_MIN does not fit a long long, so a conversion that simply negates would go wrong there.
  for (const long long n : {LLONG_MIN, LLONG_MAX, LLONG_MIN + 1, 0LL, -1LL}) {
    if (!(Extended(n).Bits() == BitsOf(static_cast<long double>(n)))) {
      differences.Add("integer", std::to_string(n));
    }
  }
}

// Values about the range of a format (bias and precision given), with
// significands often cut exactly at, or one unit beside, the bit where that
// format rounds.
ExtendedBits AboutTheRangeOf(Operands& g, int bias, int maxField, int precision) {
  if (g.Uniform(0, 7) == 0) return g.Any();
  // Counted as an exponent field of the narrower format, from below half its smallest denormal to
  // one past its field for infinities.
  const int field = g.Uniform(-precision - 2, maxField + 1);
  // Changes the bias: field 1 of a single becomes 1 - 127 + 16383 = 16257, the extended field of
  // 2^-126.
  ExtendedBits v = g.Finite(g.Coin(), field - bias + 16383);
  // All ones round up with a carry through the whole significand, into the next exponent or to
  // infinity.
  if (g.Uniform(0, 3) == 0 && v.Exponent() != 0) v.significand = ~uint64_t{0};
  if (g.Coin()) {
    // The number of low bits the narrower format cannot keep: 40 for a normal single, 11 for a
    // normal double, and one more for each step below field 1. A single with field -3 loses 40 + 4
    // = 44.
    const int drop = std::min(64 - precision + std::max(0, 1 - field), 64);
    // A shift by 64 would be undefined, so the mask for losing every bit is written out.
    const uint64_t below = drop == 64 ? ~uint64_t{0} : (uint64_t{1} << drop) - 1;
    // Zeros below the cut with only its highest dropped bit set make an exact tie.
    v.significand = (v.significand & ~below) | (uint64_t{1} << (drop - 1));
    // Leaves the tie alone or moves it one unit to either side, where the rounding has to go the
    // other way or stay for a different reason.
    v.significand += static_cast<uint64_t>(g.Uniform(-1, 1));
    // When all 64 bits are dropped the tie is the top bit itself, and subtracting 1 clears it; a
    // normal operand needs it back.
    if (v.Exponent() != 0) v.significand |= kTop;
  }
  return v;
}

TEST(ExtendedAgainstX87, StoresToSingle) {
  Operands g(10);
  Differences differences("to single");
  for (int i = 0; i < kCount; ++i) {
    // A single's bias, its field for infinities and NaNs, and its precision with the implicit bit
    // counted.
    const ExtendedBits v = AboutTheRangeOf(g, 127, 0xFF, 24);
    // Compared as integers, so that NaN payloads and the signs of zeros count.
    const auto mine = std::bit_cast<uint32_t>(E(v).ToFloat());
    const auto hardware = std::bit_cast<uint32_t>(static_cast<float>(Hardware(v)));
    if (mine != hardware) {
      differences.Add(Show(v), "ours", std::to_string(mine), "x87", std::to_string(hardware));
    }
  }
}

TEST(ExtendedAgainstX87, StoresToDouble) {
  Operands g(11);
  Differences differences("to double");
  for (int i = 0; i < kCount; ++i) {
    // The same three properties for a double, whose 53 bits of precision include the implicit one.
    const ExtendedBits v = AboutTheRangeOf(g, 1023, 0x7FF, 53);
    const auto mine = std::bit_cast<uint64_t>(E(v).ToDouble());
    const auto hardware = std::bit_cast<uint64_t>(static_cast<double>(Hardware(v)));
    if (mine != hardware) {
      differences.Add(Show(v), "ours", std::to_string(mine), "x87", std::to_string(hardware));
    }
  }
}

#else

// Keeps the suite's name in the results on other machines, marked as skipped, so the absence of
// the hardware comparisons can be seen.
TEST(ExtendedAgainstX87, NeedsTheX87Format) {
  GTEST_SKIP() << "long double here is not the x87's 64-bit format (LDBL_MANT_DIG " << LDBL_MANT_DIG
               << "): the comparisons with the hardware need an x86 machine";
}

#endif

}  // namespace
}  // namespace kelvara
