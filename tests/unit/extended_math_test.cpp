// e^x, sine, cosine and arctangent of extended-precision values: worked values
// on every machine (among them operands whose value lies within 2^-127 units
// of a rounding boundary), the special values, the symmetries, and on x86-64
// a comparison with the C library's long double functions over the inputs the
// topics give them.
#include "numbers/extended_math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/sanitizers.h"
#include "support/x87_bits.h"

namespace kelvara {
namespace {

// ---------------------------------------------------------------------------
// Worked values, the same on every machine: each expected result is the
// exact value rounded to nearest (computed separately to hundreds of digits).

struct Worked {
  const char* what;
  ExtendedBits (*function)(ExtendedBits);
  ExtendedBits x, expected;
};

const Worked kWorked[] = {
    {"e^1", ExpBits, {0x8000000000000000, 0x3FFF}, {0xADF85458A2BB4A9B, 0x4000}},
    {"e^-1", ExpBits, {0x8000000000000000, 0xBFFF}, {0xBC5AB1B16779BE35, 0x3FFD}},
    {"e^-t/RC, t = 1E-13, R = C = 1",
     ExpBits,
     {0xE12E130000000000, 0xBFD3},
     {0xFFFFFFFFFFE3DA3E, 0x3FFE}},
    {"e^2^-64, just above a tie: up",
     ExpBits,
     {0x8000000000000000, 0x3FBF},
     {0x8000000000000001, 0x3FFF}},
    {"e^-2^-65, just above a tie: 1",
     ExpBits,
     {0x8000000000000000, 0xBFBE},
     {0x8000000000000000, 0x3FFF}},
    {"e^-2^-64", ExpBits, {0x8000000000000000, 0xBFBF}, {0xFFFFFFFFFFFFFFFF, 0x3FFE}},
    {"e^11356.5", ExpBits, {0xB172000000000000, 0x400C}, {0xFA13DBA329DD768D, 0x7FFE}},
    {"e^-11390, a denormal", ExpBits, {0xB1F8000000000000, 0xC00C}, {0x0000000000001A0E, 0x0000}},
    {"e^-11355", ExpBits, {0xB16C000000000000, 0xC00C}, {0x92CF78AB801959C5, 0x0001}},
    {"e^19.88..., glibc off in the double",
     ExpBits,
     {0x9F18348236100000, 0x4003},
     {0xCE969D5AF3FE0401, 0x401B}},
    {"sin 1", SinBits, {0x8000000000000000, 0x3FFF}, {0xD76AA47848677021, 0x3FFE}},
    {"sin 90 degrees", SinBits, {0xC90FDAA22168C03E, 0x3FFF}, {0x8000000000000000, 0x3FFF}},
    {"sin 180 degrees", SinBits, {0xC90FDAA22168C03E, 0x4000}, {0xFB62633145C06E0E, 0x3FC9}},
    {"sin -630 degrees", SinBits, {0xAFEDDF4DDD3BA836, 0xC002}, {0x8000000000000000, 0x3FFF}},
    {"sin 1E20 degrees", SinBits, {0xC1C53DA909C30D63, 0x403B}, {0xC66E03000EB3CCE1, 0x3FFE}},
    {"sin 2^16383", SinBits, {0x8000000000000000, 0x7FFE}, {0xC75A96426D98D104, 0x3FFD}},
    {"sin of the largest value",
     SinBits,
     {0xFFFFFFFFFFFFFFFF, 0x7FFE},
     {0xFDFD9D4B6D0E5F7C, 0x3FFE}},
    {"sin 9.46..., glibc off in the double",
     SinBits,
     {0x97740A8A868EC000, 0x4002},
     {0xA81A79E067B1D401, 0xBFFA}},
    {"sin of a denormal", SinBits, {0x0000000000000060, 0x0000}, {0x0000000000000060, 0x0000}},
    {"cos 1", CosBits, {0x8000000000000000, 0x3FFF}, {0x8A51407DA8345C92, 0x3FFE}},
    {"cos 90 degrees", CosBits, {0xC90FDAA22168C03E, 0x3FFF}, {0xFB62633145C06E0E, 0x3FC8}},
    {"cos 180 degrees", CosBits, {0xC90FDAA22168C03E, 0x4000}, {0x8000000000000000, 0xBFFF}},
    {"cos -630 degrees", CosBits, {0xAFEDDF4DDD3BA836, 0xC002}, {0xDC1616CB1D08604D, 0xBFCB}},
    {"cos 1E20 degrees", CosBits, {0xC1C53DA909C30D63, 0x403B}, {0xA1BEE00337F2ECA9, 0x3FFE}},
    {"cos of the largest value",
     CosBits,
     {0xFFFFFFFFFFFFFFFF, 0x7FFE},
     {0x800BBD0061D4F543, 0xBFFC}},
    {"cos 2^-40", CosBits, {0x8000000000000000, 0x3FD7}, {0x8000000000000000, 0x3FFF}},
    {"atan 1 = pi/4", AtanBits, {0x8000000000000000, 0x3FFF}, {0xC90FDAA22168C235, 0x3FFE}},
    {"atan -1", AtanBits, {0x8000000000000000, 0xBFFF}, {0xC90FDAA22168C235, 0xBFFE}},
    {"atan 3", AtanBits, {0xC000000000000000, 0x4000}, {0x9FE0BB5BD42AFFEC, 0x3FFF}},
    {"atan 1E-10", AtanBits, {0xDBE6FECEBDEDD800, 0x3FDD}, {0xDBE6FECEBDEDD800, 0x3FDD}},
    {"atan 2^100", AtanBits, {0x8000000000000000, 0x4063}, {0xC90FDAA22168C235, 0x3FFF}},
    {"atan of the largest value",
     AtanBits,
     {0xFFFFFFFFFFFFFFFF, 0x7FFE},
     {0xC90FDAA22168C235, 0x3FFF}},
    {"atan of a denormal", AtanBits, {0x0000000000000005, 0x0000}, {0x0000000000000005, 0x0000}},
    {"atan -1.35..., glibc off in the double",
     AtanBits,
     {0xAD4C68033CA3B000, 0xBFFF},
     {0xEF439008F60F6401, 0xBFFE}},
    // Values within 2^-63 units of a tie or nearer (2^-n units: "n below"),
    // which about 120 bits cannot round.
    {"e^-(2^-65 + 2^-128): every bit of x counts, 64 below",
     ExpBits,
     {0x8000000000000001, 0xBFBE},
     {0xFFFFFFFFFFFFFFFF, 0x3FFE}},
    {"sin, 66 below", SinBits, {0xE89768578D13F79F, 0x3FDF}, {0xE89768578D13F79E, 0x3FDF}},
    {"sin, 65 below", SinBits, {0x9285FF0D8417A7CE, 0x3FE0}, {0x9285FF0D8417A7CD, 0x3FE0}},
    {"sin, 65 below", SinBits, {0xC7D0FD482C3436F2, 0x3FE5}, {0xC7D0FD482C3431DF, 0x3FE5}},
    {"sin, 63 below", SinBits, {0xFEF1CDE13CA98341, 0x3FE7}, {0xFEF1CDE13CA8DAB0, 0x3FE7}},
    {"cos 2^-32 (1 + 2^-63), 63 below",
     CosBits,
     {0x8000000000000001, 0x3FDF},
     {0xFFFFFFFFFFFFFFFF, 0x3FFE}},
    {"cos, 65 below", CosBits, {0x9383410C8174D112, 0x3FE2}, {0xFFFFFFFFFFFFFFD5, 0x3FFE}},
    {"cos, 63 below", CosBits, {0xCC6E509ABFC51771, 0x3FE3}, {0xFFFFFFFFFFFFFEB9, 0x3FFE}},
    {"cos, 64 below", CosBits, {0xCE9C59CAD68D93B2, 0x3FE3}, {0xFFFFFFFFFFFFFEB2, 0x3FFE}},
    {"cos, 64 below", CosBits, {0xE919D06C91A321E0, 0x3FE3}, {0xFFFFFFFFFFFFFE57, 0x3FFE}},
    {"cos, 64 below", CosBits, {0xF06B1B4CE3A261FF, 0x3FE6}, {0xFFFFFFFFFFFF8F1B, 0x3FFE}},
    {"atan, 67 below", AtanBits, {0xC6DCE5BA88F4ED27, 0x3FE0}, {0xC6DCE5BA88F4ED24, 0x3FE0}},
    {"atan, 65 below", AtanBits, {0xCD79F5F671E94309, 0x3FE3}, {0xCD79F5F671E94258, 0x3FE3}},
    {"atan, 63 below", AtanBits, {0xF133EDFEFA09A715, 0x3FE3}, {0xF133EDFEFA09A5F7, 0x3FE3}},
    {"atan, 66 below", AtanBits, {0x96CF0CA703BDE108, 0x3FE5}, {0x96CF0CA703BDDCAB, 0x3FE5}},
    {"atan, 64 below", AtanBits, {0xD28FCF9568E24CBE, 0x3FE7}, {0xD28FCF9568E18ECF, 0x3FE7}},
};

TEST(ExtendedMath, WorkedValues) {
  for (const Worked& w : kWorked) {
    const ExtendedBits r = w.function(w.x);
    EXPECT_EQ(r.significand, w.expected.significand) << w.what;
    EXPECT_EQ(r.signExponent, w.expected.signExponent) << w.what;
  }
}

constexpr uint64_t kTop = uint64_t{1} << 63;
constexpr ExtendedBits kPlusInf = ExtendedBits::Make(false, 0x7FFF, kTop);
constexpr ExtendedBits kMinusInf = ExtendedBits::Make(true, 0x7FFF, kTop);
constexpr ExtendedBits kPlusZero = ExtendedBits::Make(false, 0, 0);
constexpr ExtendedBits kMinusZero = ExtendedBits::Make(true, 0, 0);
constexpr ExtendedBits kOne = ExtendedBits::Make(false, 0x3FFF, kTop);
constexpr ExtendedBits kHalfPiRounded = ExtendedBits::Make(false, 0x3FFF, 0xC90FDAA22168C235);
constexpr ExtendedBits kDefaultNaN = ExtendedBits::Make(true, 0x7FFF, 0xC000000000000000);

TEST(ExtendedMath, SpecialValues) {
  const ExtendedBits signalling = ExtendedBits::Make(true, 0x7FFF, kTop | 5);
  const ExtendedBits quieted = ExtendedBits::Make(true, 0x7FFF, kTop | (kTop >> 1) | 5);
  const ExtendedBits largest = ExtendedBits::Make(false, 0x7FFE, ~uint64_t{0});
  struct Case {
    const char* what;
    ExtendedBits (*function)(ExtendedBits);
    ExtendedBits x, expected;
  } const cases[] = {
      {"e^NaN", ExpBits, signalling, quieted},
      {"sin NaN", SinBits, signalling, quieted},
      {"cos NaN", CosBits, signalling, quieted},
      {"atan NaN", AtanBits, signalling, quieted},
      {"e^+inf", ExpBits, kPlusInf, kPlusInf},
      {"e^-inf", ExpBits, kMinusInf, kPlusZero},
      {"e^+0", ExpBits, kPlusZero, kOne},
      {"e^-0", ExpBits, kMinusZero, kOne},
      {"e^11357, past the largest value", ExpBits,
       ExtendedBits::Make(false, 0x400C, 0xB174000000000000), kPlusInf},
      {"e^largest", ExpBits, largest, kPlusInf},
      {"e^-11500, below the least denormal", ExpBits,
       ExtendedBits::Make(true, 0x400C, 0xB3B0000000000000), kPlusZero},
      {"e^-largest", ExpBits, ExtendedBits::Make(true, 0x7FFE, ~uint64_t{0}), kPlusZero},
      {"e^tiny denormal", ExpBits, ExtendedBits::Make(true, 0, 1), kOne},
      {"sin +inf", SinBits, kPlusInf, kDefaultNaN},
      {"cos -inf", CosBits, kMinusInf, kDefaultNaN},
      {"sin -0", SinBits, kMinusZero, kMinusZero},
      {"sin +0", SinBits, kPlusZero, kPlusZero},
      {"cos -0", CosBits, kMinusZero, kOne},
      {"atan +inf", AtanBits, kPlusInf, kHalfPiRounded},
      {"atan -inf", AtanBits, kMinusInf,
       ExtendedBits::Make(true, 0x3FFF, kHalfPiRounded.significand)},
      {"atan -0", AtanBits, kMinusZero, kMinusZero},
      {"e^unnormal", ExpBits, ExtendedBits::Make(false, 0x3FFF, 1), kDefaultNaN},
  };
  for (const Case& k : cases) {
    const ExtendedBits r = k.function(k.x);
    EXPECT_EQ(r.significand, k.expected.significand) << k.what;
    EXPECT_EQ(r.signExponent, k.expected.signExponent) << k.what;
  }
}

// Sine and cosine are odd and even for every size of argument, the reduction
// included; atan(-x) = -atan(x).
TEST(ExtendedMath, Symmetries) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 20000; ++i) {
    const auto field = static_cast<int>(rng() % 0x7FFF);
    const ExtendedBits x = ExtendedBits::Make(false, field, field == 0 ? rng() >> 1 : rng() | kTop);
    const ExtendedBits minus = ExtendedBits::Make(true, field, x.significand);
    const ExtendedBits s = SinBits(x), sm = SinBits(minus);
    EXPECT_EQ(s.significand, sm.significand);
    EXPECT_EQ(s.signExponent ^ 0x8000, sm.signExponent);
    EXPECT_EQ(CosBits(x), CosBits(minus));
    const ExtendedBits a = AtanBits(x), am = AtanBits(minus);
    EXPECT_EQ(a.signExponent ^ 0x8000, am.signExponent);
    EXPECT_EQ(a.significand, am.significand);
  }
}

// ---------------------------------------------------------------------------
// Against the C library's long double functions, where long double is the x87
// format.

#if LDBL_MANT_DIG == 64
constexpr bool kHasExtended = true;
#else
constexpr bool kHasExtended = false;
#endif

// The C library is the reference only where its long double functions are
// (nearly) correctly rounded, as GNU's are; mingw-w64's e^x flushes tiny
// results to zero and its sine and cosine are the x87's own instructions, far
// out for large arguments.
#if defined(__GLIBC__)
constexpr bool kAccurateCLibrary = true;
#else
constexpr bool kAccurateCLibrary = false;
#endif

// The place of a finite value among all finite values of its sign.
__extension__ typedef __int128 i128;
i128 Ordinal(ExtendedBits b) {
  const i128 magnitude = b.Exponent() == 0
                             ? i128(b.significand)
                             : (i128(b.Exponent()) << 63) + i128(b.significand - kTop);
  return b.Negative() ? -magnitude : magnitude;
}

constexpr int kValues = kSanitized ? 100000 : 1000000;

struct Tally {
  int values = 0, lastBit = 0, doubles = 0, singles = 0, beyondOneUnit = 0;
  // Whether the results may be no more than one unit in the last place apart
  // (not for 1 - e^x, where a unit of e^x is many of the difference).
  bool unitsApart = true;
  void Compare(const char* what, ExtendedBits x, ExtendedBits ours, long double theirs) {
    ++values;
    const long double mine = Hardware(ours);
    if (std::isnan(mine) || std::isnan(theirs)) {
      EXPECT_TRUE(std::isnan(mine) && std::isnan(theirs))
          << what << " of " << std::hexfloat << Hardware(x) << ": " << mine << " against "
          << theirs;
      return;
    }
    const ExtendedBits ref = BitsOf(theirs);
    if (ours == ref) return;
    ++lastBit;
    if (static_cast<double>(mine) != static_cast<double>(theirs)) ++doubles;
    if (static_cast<float>(mine) != static_cast<float>(theirs)) ++singles;
    const i128 apart = Ordinal(ours) - Ordinal(ref);
    if (unitsApart && (std::isinf(mine) || std::isinf(theirs) || apart > 1 || apart < -1)) {
      if (++beyondOneUnit <= 5)
        ADD_FAILURE() << what << " of " << std::hexfloat << Hardware(x) << ": " << mine
                      << " against " << theirs;
    }
  }
  void Report(const char* what) const {
    std::printf("%-44s %8d values: %6d differ in the last bit, %d as doubles, %d as singles\n",
                what, values, lastBit, doubles, singles);
    EXPECT_EQ(beyondOneUnit, 0) << what;
    EXPECT_EQ(singles, 0) << what;
  }
};

double LogUniform(std::mt19937_64& rng, double low, double high) {
  return std::exp(std::uniform_real_distribution<double>(std::log(low), std::log(high))(rng));
}

float RandomFloat(std::mt19937_64& rng, double low, double high) {
  return static_cast<float>(LogUniform(rng, low, high));
}

TEST(ExtendedMathAgainstTheCLibrary, Exponential) {
  if (!kHasExtended)
    GTEST_SKIP() << "long double is not the x87 format here: nothing to compare with";
  if (!kAccurateCLibrary) GTEST_SKIP() << "this C library's long double functions are no reference";
  std::mt19937_64 rng(11);
  Tally rc, tiny, oneMinus, edges;
  oneMinus.unitsApart = false;
  for (int i = 0; i < kValues; ++i) {
    // x = -t / (C R) for the entered capacitance, resistance and time.
    const float t = (rng() % 8 == 0 ? -1 : 1) * RandomFloat(rng, 1e-12, 1e6);
    const float cap = RandomFloat(rng, 1e-12, 1e3);
    const float r = RandomFloat(rng, 1e-3, 1e9);
    const long double x = -static_cast<long double>(t) / (static_cast<long double>(cap) * r);
    rc.Compare("e^x", BitsOf(x), ExpBits(BitsOf(x)), expl(x));
  }
  for (int i = 0; i < kValues; ++i) {
    // |x| from 1E-22 to 1E-4, and 1 - e^x as the charging voltage takes it.
    const long double x =
        (rng() % 2 == 0 ? -1.0L : 1.0L) * static_cast<long double>(LogUniform(rng, 1e-22, 1e-4));
    const ExtendedBits ours = ExpBits(BitsOf(x));
    const long double theirs = expl(x);
    tiny.Compare("e^x", BitsOf(x), ours, theirs);
    oneMinus.Compare("1 - e^x", BitsOf(x), BitsOf(1 - Hardware(ours)), 1 - theirs);
  }
  for (int i = 0; i < kValues; ++i) {
    // The overflow edge (11356.52) and the denormal results (below -11355.1).
    const long double x = i % 2 == 0 ? std::uniform_real_distribution<double>(11350, 11357)(rng)
                                     : std::uniform_real_distribution<double>(-11410, -11340)(rng);
    edges.Compare("e^x", BitsOf(x), ExpBits(BitsOf(x)), expl(x));
  }
  rc.Report("e^x, x = -t/(RC)");
  tiny.Report("e^x, 1E-22 < |x| < 1E-4");
  oneMinus.Report("1 - e^x, 1E-22 < |x| < 1E-4");
  edges.Report("e^x, overflow and denormal edges");
}

constexpr long double kDegreesPerRadian = 57.29577951308232;

TEST(ExtendedMathAgainstTheCLibrary, SineAndCosine) {
  if (!kHasExtended)
    GTEST_SKIP() << "long double is not the x87 format here: nothing to compare with";
  if (!kAccurateCLibrary) GTEST_SKIP() << "this C library's long double functions are no reference";
  std::mt19937_64 rng(12);
  Tally sin90, cos90, sinDeg, cosDeg, sinHuge, cosHuge;
  for (int i = 0; i < kValues; ++i) {
    // Multiples of 90 and of 180 degrees, up to 1E15 degrees.
    const auto k = static_cast<int64_t>(rng() % 2000001) - 1000000;
    const double scale = i % 4 == 0 ? 1 : i % 4 == 1 ? 1e3 : i % 4 == 2 ? 1e6 : 1e9;
    const double angle = static_cast<double>(k) * (i % 2 == 0 ? 90.0 : 180.0) * scale;
    const long double x = angle / kDegreesPerRadian;
    sin90.Compare("sin", BitsOf(x), SinBits(BitsOf(x)), sinl(x));
    cos90.Compare("cos", BitsOf(x), CosBits(BitsOf(x)), cosl(x));
  }
  for (int i = 0; i < kValues; ++i) {
    // Any angle up to 1E20 degrees.
    const double angle = (rng() % 2 == 0 ? -1 : 1) * LogUniform(rng, 1e-6, 1e20);
    const long double x = angle / kDegreesPerRadian;
    sinDeg.Compare("sin", BitsOf(x), SinBits(BitsOf(x)), sinl(x));
    cosDeg.Compare("cos", BitsOf(x), CosBits(BitsOf(x)), cosl(x));
  }
  for (int i = 0; i < kValues; ++i) {
    // Any finite value, most of them huge.
    const auto field = static_cast<int>(rng() % 0x7FFF);
    const ExtendedBits x =
        ExtendedBits::Make(rng() % 2 == 0, field, field == 0 ? rng() >> 1 : rng() | kTop);
    sinHuge.Compare("sin", x, SinBits(x), sinl(Hardware(x)));
    cosHuge.Compare("cos", x, CosBits(x), cosl(Hardware(x)));
  }
  sin90.Report("sin, multiples of 90 and 180 degrees");
  cos90.Report("cos, multiples of 90 and 180 degrees");
  sinDeg.Report("sin, angles up to 1E20 degrees");
  cosDeg.Report("cos, angles up to 1E20 degrees");
  sinHuge.Report("sin, any finite radians");
  cosHuge.Report("cos, any finite radians");
}

TEST(ExtendedMathAgainstTheCLibrary, ArcTangent) {
  if (!kHasExtended)
    GTEST_SKIP() << "long double is not the x87 format here: nothing to compare with";
  std::mt19937_64 rng(13);
  Tally ratios, any;
  for (int i = 0; i < kValues; ++i) {
    // X / R for a reactance and a resistance of any sizes.
    const double x = (rng() % 2 == 0 ? -1 : 1) * LogUniform(rng, 1e-150, 1e150);
    const double r = (rng() % 2 == 0 ? -1 : 1) * LogUniform(rng, 1e-150, 1e150);
    const long double q = static_cast<long double>(x) / r;
    ratios.Compare("atan", BitsOf(q), AtanBits(BitsOf(q)), atanl(q));
  }
  for (int i = 0; i < kValues; ++i) {
    const auto field = static_cast<int>(rng() % 0x7FFF);
    const ExtendedBits x =
        ExtendedBits::Make(rng() % 2 == 0, field, field == 0 ? rng() >> 1 : rng() | kTop);
    any.Compare("atan", x, AtanBits(x), atanl(Hardware(x)));
  }
  ratios.Report("atan, X / R");
  any.Report("atan, any finite value");
}

}  // namespace
}  // namespace kelvara
