// MPFR as the independent reference for e^x, sine, cosine and arctangent of
// extended values: f(x) to many bits, and f(x) correctly rounded to 64 bits in
// the x87's range (denormals and overflow included). Only where the build
// found MPFR (KELVARA_HAVE_MPFR); the tests that use it skip without it.
#pragma once

#if KELVARA_HAVE_MPFR

#include <mpfr.h>

#include <cstdint>  // before mpfr.h, which then declares its uintmax_t functions

#include "numbers/accurate_math.h"
#include "numbers/extended_bits.h"

namespace kelvara::mpfr_reference {

using accurate::Function;

// A number of MPFR's at `bits` bits, freed at the end of its scope.
class Number {
 public:
  explicit Number(long bits) { mpfr_init2(v_, bits); }
  ~Number() { mpfr_clear(v_); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

// x exactly (at 64 bits or more).
inline void Set(mpfr_ptr out, ExtendedBits x) {
  const int field = x.Exponent();
  if (field == ExtendedBits::kMaxExponent) {
    mpfr_set_inf(out, x.Negative() ? -1 : 1);
    return;
  }
  const int exponent = (field == 0 ? 1 : field) - ExtendedBits::kBias - 63;
  mpfr_set_uj_2exp(out, x.significand, exponent, MPFR_RNDN);
  if (x.Negative()) mpfr_neg(out, out, MPFR_RNDN);
}

// m 2^(e - 127) exactly (at 128 bits or more).
inline void Set(mpfr_ptr out, accurate::Wide w) {
  Number low(64);
  mpfr_set_uj_2exp(out, static_cast<uintmax_t>(w.m >> 64), w.e - 63, MPFR_RNDN);
  mpfr_set_uj_2exp(low.get(), static_cast<uintmax_t>(w.m), w.e - 127, MPFR_RNDN);
  mpfr_add(out, out, low.get(), MPFR_RNDN);
}

// The integer of a fixed-point number times 2^(scale - 64 f), exactly.
inline void Set(mpfr_ptr out, const Fixed& v, int scale) {
  const int n = v.FractionWords() + 1;
  mpfr_set_prec(out, 64 * n);
  mpfr_set_ui(out, 0, MPFR_RNDN);
  Number word(64);
  for (int i = 0; i < n; ++i) {
    mpfr_set_uj_2exp(word.get(), v.Words()[i], 64 * (i - v.FractionWords()) + scale, MPFR_RNDN);
    mpfr_add(out, out, word.get(), MPFR_RNDN);
  }
}

inline int Apply(Function f, mpfr_ptr out, mpfr_srcptr x) {
  switch (f) {
    case Function::Exp:
      return mpfr_exp(out, x, MPFR_RNDN);
    case Function::Sin:
      return mpfr_sin(out, x, MPFR_RNDN);
    case Function::Cos:
      return mpfr_cos(out, x, MPFR_RNDN);
    case Function::Atan:
      break;
  }
  return mpfr_atan(out, x, MPFR_RNDN);
}

// f(x) to `bits` bits, rounded to nearest.
inline void Value(Function f, ExtendedBits x, mpfr_ptr out) {
  Number in(64);
  Set(in.get(), x);
  Apply(f, out, in.get());
}

// f(x) for a finite x, correctly rounded to an extended value.
inline ExtendedBits Rounded(Function f, ExtendedBits x) {
  // MPFR writes a value as 0.m 2^E with m in [1/2, 1): the least denormal of
  // the extended format is 2^-16445 = 0.5 2^-16444, the largest value is below
  // 2^16384.
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  Number in(64), out(64);
  Set(in.get(), x);
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
  int inexact = Apply(f, out.get(), in.get());
  inexact = mpfr_check_range(out.get(), inexact, MPFR_RNDN);
  mpfr_subnormalize(out.get(), inexact, MPFR_RNDN);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  const bool negative = mpfr_signbit(out.get()) != 0;
  if (mpfr_inf_p(out.get())) return ExtendedBits::Make(negative, 0x7FFF, uint64_t{1} << 63);
  if (mpfr_zero_p(out.get())) return ExtendedBits::Make(negative, 0, 0);
  const int field = static_cast<int>(mpfr_get_exp(out.get())) - 1 + ExtendedBits::kBias;
  // The significand: the value over its last place, 2^(field - bias - 63)
  // for a normal value, 2^(1 - bias - 63) for a denormal.
  const int last = (field >= 1 ? field : 1) - ExtendedBits::kBias - 63;
  mpfr_abs(out.get(), out.get(), MPFR_RNDN);
  mpfr_mul_2si(out.get(), out.get(), -last, MPFR_RNDN);
  const auto sig = static_cast<uint64_t>(mpfr_get_uj(out.get(), MPFR_RNDN));
  return ExtendedBits::Make(negative, field >= 1 ? field : 0, sig);
}

// Whether the enclosure holds f(x) (taken to `bits` bits; an enclosure is
// never that tight): its sign and low <= |f(x)| <= high.
inline bool Encloses(const accurate::Enclosure& e, Function f, ExtendedBits x, long bits = 1024) {
  Number exact(bits), low(128), high(128);
  Value(f, x, exact.get());
  if (mpfr_zero_p(exact.get()) || (mpfr_signbit(exact.get()) != 0) != e.negative) return false;
  mpfr_abs(exact.get(), exact.get(), MPFR_RNDN);
  Set(low.get(), e.low);
  Set(high.get(), e.high);
  return mpfr_lessequal_p(low.get(), exact.get()) && mpfr_lessequal_p(exact.get(), high.get());
}

// Whether the bounds hold f(x) (taken to `bits` bits): their sign and
// low <= |f(x)| <= high.
inline bool Encloses(const accurate::Bounds& b, Function f, ExtendedBits x, long bits) {
  if (!b.placed) return true;  // nothing claimed
  Number exact(bits), low(64), high(64);
  Value(f, x, exact.get());
  if (mpfr_zero_p(exact.get()) || (mpfr_signbit(exact.get()) != 0) != b.negative) return false;
  mpfr_abs(exact.get(), exact.get(), MPFR_RNDN);
  Set(low.get(), b.low, b.scale);
  Set(high.get(), b.high, b.scale);
  return mpfr_lessequal_p(low.get(), exact.get()) && mpfr_lessequal_p(exact.get(), high.get());
}

// How much of the enclosure's half-width f(x) lies from its middle: at most 1
// when it encloses f(x).
inline double UsedFraction(const accurate::Enclosure& e, Function f, ExtendedBits x) {
  Number exact(1024), low(130), high(130), middle(131);
  Value(f, x, exact.get());
  mpfr_abs(exact.get(), exact.get(), MPFR_RNDN);
  Set(low.get(), e.low);
  Set(high.get(), e.high);
  mpfr_add(middle.get(), low.get(), high.get(), MPFR_RNDN);
  mpfr_div_2ui(middle.get(), middle.get(), 1, MPFR_RNDN);
  mpfr_sub(high.get(), high.get(), middle.get(), MPFR_RNDN);  // the half-width
  mpfr_sub(exact.get(), exact.get(), middle.get(), MPFR_RNDN);
  mpfr_abs(exact.get(), exact.get(), MPFR_RNDN);
  mpfr_div(exact.get(), exact.get(), high.get(), MPFR_RNDN);
  return mpfr_get_d(exact.get(), MPFR_RNDN);
}

// How near f(x) lies to a rounding boundary, for its rounded value r (finite,
// not zero): log2 of the distance, in units of r's last place.
inline double Log2DistanceToBoundary(Function f, ExtendedBits x, ExtendedBits r) {
  Number d(1024), rounded(64);
  Value(f, x, d.get());
  Set(rounded.get(), r);
  mpfr_sub(d.get(), d.get(), rounded.get(), MPFR_RNDN);
  mpfr_abs(d.get(), d.get(), MPFR_RNDN);
  const int last = (r.Exponent() >= 1 ? r.Exponent() : 1) - ExtendedBits::kBias - 63;
  mpfr_mul_2si(d.get(), d.get(), -last, MPFR_RNDN);  // |f(x) - r| in units, at most 1/2
  mpfr_d_sub(d.get(), 0.5, d.get(), MPFR_RNDN);
  mpfr_log2(d.get(), d.get(), MPFR_RNDN);
  return mpfr_get_d(d.get(), MPFR_RNDN);
}

}  // namespace kelvara::mpfr_reference

#endif
