// The correct rounding of e^x, sine, cosine and arctangent, held against MPFR:
// on the operands that lie nearest to a rounding boundary (the ones a search
// found, and families built to come near one), on a spread of ordinary
// operands, and for the intervals of both evaluations, which must hold the
// exact value wherever they are tried.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numbers/extended_math.h"
#include "support/mpfr_reference.h"
#include "support/sanitizers.h"

namespace kelvara {
namespace {

#if KELVARA_HAVE_MPFR

namespace ref = mpfr_reference;
using accurate::Function;
using extended_math_internals::FastBits;
using extended_math_internals::FastEnclosure;

constexpr uint64_t kTop = uint64_t{1} << 63;

constexpr int kScale = kSanitized ? 10 : 1;  // fewer operands under the sanitizers

const char* Name(Function f) {
  constexpr const char* kNames[] = {"e^x", "sin", "cos", "atan"};
  return kNames[static_cast<int>(f)];
}

std::string Show(ExtendedBits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(b.signExponent),
                static_cast<unsigned long long>(b.significand));
  return text;
}

ExtendedBits Ours(Function f, ExtendedBits x) {
  constexpr ExtendedBits (*kOurs[])(ExtendedBits) = {ExpBits, SinBits, CosBits, AtanBits};
  return kOurs[static_cast<int>(f)](x);
}

// Runs operands through one function and keeps count: every result must be
// MPFR's, every fast interval must hold the exact value, and (`near`) the
// operands must include some whose value lies within 2^-50 units of a
// rounding boundary, or the family does not test what it is for.
class Check {
 public:
  Check(Function f, std::string what) : f_(f), what_(std::move(what)) {}

  void Operand(ExtendedBits x) {
    ++count_;
    const ExtendedBits expected = ref::Rounded(f_, x);
    const ExtendedBits ours = Ours(f_, x);
    if (!(ours == expected) && ++wrong_ <= 5) {
      ADD_FAILURE() << what_ << ": " << Name(f_) << " " << Show(x) << " gives " << Show(ours)
                    << ", correctly rounded " << Show(expected);
    }
    if (!FastBits(f_, x)) ++accurate_;
    if (const auto e = FastEnclosure(f_, x)) {
      const double used = ref::UsedFraction(*e, f_, x);
      if (used > 1 && ++unbounded_ <= 5) {
        ADD_FAILURE() << what_ << ": the fast interval misses " << Name(f_) << " " << Show(x)
                      << " (" << used << " of its half-width from the middle)";
      }
      if (used > mostUsed_) mostUsed_ = used;
    }
    const int exponent = expected.Exponent();
    if (exponent != 0 && exponent != 0x7FFF && ref::Log2DistanceToBoundary(f_, x, expected) < -50) {
      ++near_;
    }
  }

  ~Check() {
    std::printf(
        "%-4s %-44s %6d operands, %5d within 2^-50 units of a boundary, %5d accurate; "
        "fast error at most %.3f of its bound\n",
        Name(f_), what_.c_str(), count_, near_, accurate_, mostUsed_);
    EXPECT_EQ(wrong_, 0) << what_;
    EXPECT_EQ(unbounded_, 0) << what_;
  }

  int Near() const { return near_; }

 private:
  Function f_;
  std::string what_;
  int count_ = 0, wrong_ = 0, unbounded_ = 0, accurate_ = 0, near_ = 0;
  double mostUsed_ = 0;
};

// ---------------------------------------------------------------------------
// Operands a search found within 2^-127 units of a boundary (among the
// families below), where an evaluation with about 120 bits cannot decide.

struct Known {
  Function f;
  ExtendedBits x;
};

constexpr ExtendedBits X(uint16_t signExponent, uint64_t significand) {
  return ExtendedBits{significand, signExponent};
}

const Known kFound[] = {
    {Function::Exp, X(0xBFBE, 0x8000000000000001)},
    {Function::Sin, X(0x3FDF, 0xE89768578D13F79F)},
    {Function::Sin, X(0x3FE0, 0x9285FF0D8417A7CE)},
    {Function::Sin, X(0x3FE5, 0xC7D0FD482C3436F2)},
    {Function::Sin, X(0x3FE7, 0xFEF1CDE13CA98341)},
    {Function::Cos, X(0x3FDF, 0x8000000000000001)},
    {Function::Cos, X(0x3FE2, 0x9383410C8174D112)},
    {Function::Cos, X(0x3FE3, 0xCC6E509ABFC51771)},
    {Function::Cos, X(0x3FE3, 0xCE9C59CAD68D93B2)},
    {Function::Cos, X(0x3FE3, 0xE919D06C91A321E0)},
    {Function::Cos, X(0x3FE6, 0xF06B1B4CE3A261FF)},
    {Function::Atan, X(0x3FE0, 0xC6DCE5BA88F4ED27)},
    {Function::Atan, X(0x3FE3, 0xCD79F5F671E94309)},
    {Function::Atan, X(0x3FE3, 0xF133EDFEFA09A715)},
    {Function::Atan, X(0x3FE5, 0x96CF0CA703BDE108)},
    {Function::Atan, X(0x3FE7, 0xD28FCF9568E24CBE)},
};

TEST(ExtendedMathRounding, OperandsFoundNearABoundary) {
  for (const Function f : {Function::Exp, Function::Sin, Function::Cos, Function::Atan}) {
    Check check(f, "found by a search");
    for (const Known& k : kFound) {
      if (k.f != f) continue;
      check.Operand(k.x);
      check.Operand(ExtendedBits::Make(!k.x.Negative(), k.x.Exponent(), k.x.significand));
    }
    EXPECT_GT(check.Near(), 0);
  }
}

// ---------------------------------------------------------------------------
// e^x near 1: 1 + x + x^2/2 comes near a boundary 1 +- (odd) 2^-65 or
// 1 + (odd) 2^-64 wherever x lies near ln of one, and for |x| below 2^-56
// the bits of x are fine enough to land within 2^-60 units of it.

// The extended value nearest to v (at 64 bits, finite, not zero).
ExtendedBits Nearest(mpfr_srcptr v) {
  ref::Number r(64);
  mpfr_set(r.get(), v, MPFR_RNDN);
  const bool negative = mpfr_signbit(r.get()) != 0;
  const int field = static_cast<int>(mpfr_get_exp(r.get())) - 1 + ExtendedBits::kBias;
  mpfr_abs(r.get(), r.get(), MPFR_RNDN);
  mpfr_mul_2si(r.get(), r.get(), ExtendedBits::kBias + 63 - field, MPFR_RNDN);
  return ExtendedBits::Make(negative, field,
                            static_cast<uint64_t>(mpfr_get_uj(r.get(), MPFR_RNDN)));
}

// x and its neighbours one and two units of its last place away.
template <typename Each>
void AndNeighbours(ExtendedBits x, Each each) {
  for (int d = -2; d <= 2; ++d) {
    const uint64_t sig = x.significand + static_cast<uint64_t>(d);
    if ((sig & kTop) != 0) each(ExtendedBits::Make(x.Negative(), x.Exponent(), sig));
  }
}

TEST(ExtendedMathRounding, ExponentialNearOne) {
  std::mt19937_64 rng(21);
  Check check(Function::Exp, "x near ln(1 +- odd 2^-65), 2^-66 <= |x| < 2^-40");
  ref::Number m(400);
  for (int e = -66; e <= -41; ++e) {
    for (const bool negative : {false, true}) {
      // Boundaries 1 + k 2^-64 above 1 (k odd), 1 - k 2^-65 below it, for x of
      // exponent e: k from 2^(e + 64) (2^(e + 65)) to twice that.
      const int half = negative ? -65 : -64;
      if (e < half) continue;  // no boundary there: e^x rounds to 1
      const uint64_t from = uint64_t{1} << (e - half);
      const int samples = std::max(1, 200 / kScale);
      for (int i = 0; i < samples; ++i) {
        const uint64_t k = (from + (i < 3 ? static_cast<uint64_t>(i) : rng() % from)) | 1;
        mpfr_set_uj_2exp(m.get(), k, half, MPFR_RNDN);
        if (negative) {
          mpfr_ui_sub(m.get(), 1, m.get(), MPFR_RNDN);
        } else {
          mpfr_add_ui(m.get(), m.get(), 1, MPFR_RNDN);
        }
        mpfr_log(m.get(), m.get(), MPFR_RNDN);
        AndNeighbours(Nearest(m.get()), [&](ExtendedBits x) { check.Operand(x); });
      }
    }
  }
  // The powers of two themselves, and bits far below them.
  for (const int e : {-66, -65, -64, -63}) {
    for (const uint64_t low : {uint64_t{0}, uint64_t{1}, uint64_t{2}, ~uint64_t{0} >> 1}) {
      for (const bool negative : {false, true}) {
        check.Operand(ExtendedBits::Make(negative, e + ExtendedBits::kBias, kTop | low));
      }
    }
  }
  EXPECT_GT(check.Near(), 100 / kScale);
}

// ---------------------------------------------------------------------------
// Sine, cosine and arctangent of small x: x - sin x (about x^3/6), 1 - cos x
// (about x^2/2) and x - atan x (about x^3/3) are tiny against the result; at
// their k-th boundary (k odd, in half units of the result's last place) the
// exact x is a root, and the extended value nearest to it lands within
// about 2^-64 units of the boundary. Every k for the least exponents, a
// sample of them above.

// The x of exponent e (sig to be rounded) with g(x) = k 2^half, for
// g(x) = x^p / c + rest(x): x = (c (k 2^half - rest(x)))^(1/p), a few times over.
ExtendedBits Root(Function f, uint64_t k, int half, ref::Number& x) {
  const int p = f == Function::Cos ? 2 : 3;
  const unsigned long c = f == Function::Sin ? 6 : f == Function::Cos ? 2 : 3;
  ref::Number target(400), g(400), lead(400);
  mpfr_set_uj_2exp(target.get(), k, half, MPFR_RNDN);
  mpfr_set_ui(g.get(), 0, MPFR_RNDN);  // rest(x), 0 to begin with
  for (int i = 0; i < 6; ++i) {
    mpfr_sub(lead.get(), target.get(), g.get(), MPFR_RNDN);
    mpfr_mul_ui(lead.get(), lead.get(), c, MPFR_RNDN);
    if (p == 2) {
      mpfr_sqrt(x.get(), lead.get(), MPFR_RNDN);
    } else {
      mpfr_cbrt(x.get(), lead.get(), MPFR_RNDN);
    }
    // rest(x) = g(x) - x^p / c
    if (f == Function::Sin) {
      mpfr_sin(g.get(), x.get(), MPFR_RNDN);
      mpfr_sub(g.get(), x.get(), g.get(), MPFR_RNDN);
    } else if (f == Function::Cos) {
      mpfr_cos(g.get(), x.get(), MPFR_RNDN);
      mpfr_ui_sub(g.get(), 1, g.get(), MPFR_RNDN);
    } else {
      mpfr_atan(g.get(), x.get(), MPFR_RNDN);
      mpfr_sub(g.get(), x.get(), g.get(), MPFR_RNDN);
    }
    mpfr_pow_ui(lead.get(), x.get(), static_cast<unsigned long>(p), MPFR_RNDN);
    mpfr_div_ui(lead.get(), lead.get(), c, MPFR_RNDN);
    mpfr_sub(g.get(), g.get(), lead.get(), MPFR_RNDN);
  }
  return Nearest(x.get());
}

void SmallArguments(Function f, int samplesPerExponent) {
  std::mt19937_64 rng(22);
  Check check(f, "x near the roots of the series, 2^-34 <= x < 2^-23");
  ref::Number x(400);
  const int p = f == Function::Cos ? 2 : 3;
  const double c = f == Function::Sin ? 6 : f == Function::Cos ? 2 : 3;
  for (int e = -34; e <= -24; ++e) {
    // Half a unit of the result's last place: 2^-65 below 1 for the cosine,
    // 2^(e - 64) beside x otherwise; k over the range of x^p / c there.
    const int half = f == Function::Cos ? -65 : e - 64;
    const double low = std::ldexp(1.0, p * e - half) / c;
    const double high = low * (1 << p);
    const auto first = static_cast<uint64_t>(std::ceil(low)) | 1;
    const auto count = static_cast<uint64_t>((high - static_cast<double>(first)) / 2) + 1;
    const auto samples = static_cast<uint64_t>(samplesPerExponent);
    for (uint64_t i = 0; i < count && i < samples; ++i) {
      const uint64_t k = first + 2 * (count <= samples ? i : rng() % count);
      AndNeighbours(Root(f, k, half, x), [&](ExtendedBits v) { check.Operand(v); });
    }
  }
  EXPECT_GT(check.Near(), 10);
}

TEST(ExtendedMathRounding, SineOfSmallArguments) {
  SmallArguments(Function::Sin, 300 / kScale);
}
TEST(ExtendedMathRounding, CosineOfSmallArguments) {
  SmallArguments(Function::Cos, 300 / kScale);
}
TEST(ExtendedMathRounding, ArcTangentOfSmallArguments) {
  SmallArguments(Function::Atan, 300 / kScale);
}

// ---------------------------------------------------------------------------
// Ordinary operands: any finite value, and the sizes the topics give each
// function. Here a boundary is as far as chance puts it.

ExtendedBits AnyFinite(std::mt19937_64& rng, int lowField, int highField) {
  const int field =
      lowField + static_cast<int>(rng() % static_cast<uint64_t>(highField - lowField));
  const bool negative = (rng() & 1) != 0;
  return ExtendedBits::Make(negative, field, field == 0 ? rng() >> 1 : rng() | kTop);
}

TEST(ExtendedMathRounding, OrdinaryOperands) {
  std::mt19937_64 rng(23);
  const int n = 3000 / kScale;
  constexpr int kBias = ExtendedBits::kBias;
  {
    Check check(Function::Exp, "|x| from 2^-66 to 16384");
    for (int i = 0; i < n; ++i) check.Operand(AnyFinite(rng, kBias - 66, kBias + 14));
  }
  {
    Check check(Function::Exp, "denormal results, -11400 < x < -11350");
    for (int i = 0; i < n; ++i) {
      check.Operand(ExtendedBits::Make(true, kBias + 13, 0xB1A0000000000000 + (rng() >> 9)));
    }
  }
  for (const Function f : {Function::Sin, Function::Cos}) {
    Check small(f, "|x| below 2^64");
    for (int i = 0; i < n; ++i) small.Operand(AnyFinite(rng, 0, kBias + 64));
    Check huge(f, "any finite x");
    for (int i = 0; i < n / 10; ++i) huge.Operand(AnyFinite(rng, 0, 0x7FFF));
  }
  {
    Check check(Function::Atan, "any finite x");
    for (int i = 0; i < n; ++i) check.Operand(AnyFinite(rng, 0, 0x7FFF));
  }
  {
    Check check(Function::Atan, "1/16 <= |x| <= 16");
    for (int i = 0; i < n; ++i) check.Operand(AnyFinite(rng, kBias - 4, kBias + 5));
  }
}

// ---------------------------------------------------------------------------
// The accurate evaluation's own intervals, at the first few sizes, including
// arguments of sine and cosine that need bits of 2/pi past the table.

TEST(ExtendedMathRounding, AccurateIntervalsHoldTheValue) {
  std::mt19937_64 rng(24);
  constexpr int kBias = ExtendedBits::kBias;
  int tried = 0, missed = 0;
  for (const Function f : {Function::Exp, Function::Sin, Function::Cos, Function::Atan}) {
    for (int i = 0; i < 200 / kScale; ++i) {
      const ExtendedBits x = f == Function::Exp ? AnyFinite(rng, kBias - 66, kBias + 14)
                             : i % 4 == 0       ? AnyFinite(rng, 0x7FF0, 0x7FFF)
                                                : AnyFinite(rng, 0, 0x7FFF);
      accurate::Operand op{x.Negative(), x.Exponent() - kBias, x.significand};
      if (x.Exponent() == 0) continue;
      for (const int words : {4, 8, 16}) {
        ++tried;
        if (!ref::Encloses(accurate::Evaluate(f, op, words), f, x, 64 * words + 512) &&
            ++missed <= 5) {
          ADD_FAILURE() << Name(f) << " " << Show(x) << " at " << words << " words";
        }
      }
    }
  }
  EXPECT_EQ(missed, 0) << "of " << tried;
}

#else

TEST(ExtendedMathRounding, NeedsMpfr) {
  GTEST_SKIP() << "MPFR was not found when the build was configured (apt-get install "
                  "libmpfr-dev): the comparisons with an independent reference are left out";
}

#endif

}  // namespace
}  // namespace kelvara
