// The checked operations and the notice that answers a fault caused by a typed value.
#include "numbers/faults.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

#include "console/console.h"
#include "devices/script/script_device.h"
#include "numbers/checked_math.h"
#include "numbers/number_parse.h"
#include "widgets/widgets.h"

namespace kelvara {
namespace {

using enum Colour;

// 2 to the power e, beyond what a double can hold.
Extended PowerOfTwo(int e) {
  return Extended::FromBits(ExtendedBits::Make(false, e + ExtendedBits::kBias, uint64_t{1} << 63));
}

// The fault an operation raises, or none.
std::optional<FaultKind> KindOf(const std::function<void()>& op) {
  try {
    op();
  } catch (const Fault& f) {
    return f.kind;
  }
  return std::nullopt;
}

TEST(StoreSingle, RoundsToNearestAndFaultsOnlyWhenInfinite) {
  EXPECT_EQ(StoreSingle(9999998.5), 9999998.0f) << "a tie goes to the even single";
  EXPECT_EQ(StoreSingle(9999999.5), 10000000.0f);
  // A typed value is read as a double first and only then rounded to single.
  EXPECT_EQ(StoreSingle(ParseNumber("9999998.5000000001")), 9999998.0f);
  EXPECT_EQ(StoreSingle(1e-50), 0.0f);
  EXPECT_EQ(StoreSingle(Ext(FLT_MAX)), FLT_MAX);
  // Just under half an ulp above the largest single still rounds down to it.
  EXPECT_EQ(StoreSingle(Ext(FLT_MAX) + Ext(std::ldexp(1.0, 103)) * 0.99), FLT_MAX);
  EXPECT_EQ(KindOf([] { StoreSingle(Ext(FLT_MAX) + Ext(std::ldexp(1.0, 103))); }),
            FaultKind::Overflow);
  EXPECT_EQ(KindOf([] { StoreSingle(-3.5e38); }), FaultKind::Overflow);
  EXPECT_EQ(KindOf([] { StoreSingle(NAN); }), FaultKind::Overflow);
}

TEST(ExtendedArithmetic, ProductsKeepTheBitsADoubleProductLoses) {
  // (2^32 + 1)(2^32 - 1) = 2^64 - 1 needs 64 bits: exact in extended precision,
  // but 2^64 in double, where the difference below would be 0.
  const double a = 4294967297.0;
  const double b = 4294967295.0;
  EXPECT_EQ(Ext(0x1p64) - Ext(a) * b, 1);
  // Stored to single, the sum of that product and -2^64 keeps the 1.
  EXPECT_EQ(StoreSingle(Ext(a) * b - 0x1p64), -1.0f);
  // A float is widened before the product: (2^24 - 1)^2 needs 48 bits, a float 24.
  const float f = 16777215.0f;
  EXPECT_EQ(Ext(f) * f - 0x1p48, -33554431.0);
  EXPECT_NE(Extended(f * f), Ext(f) * f);
}

TEST(CheckedOperations, FaultsAtTheEdgesOfTheirRanges) {
  EXPECT_EQ(KindOf([] { Divide(1, 0); }), FaultKind::DivisionByZero);
  EXPECT_EQ(KindOf([] { Divide(-2, 0); }), FaultKind::DivisionByZero);
  EXPECT_EQ(KindOf([] { Divide(0, 0); }), FaultKind::Overflow);
  EXPECT_EQ(KindOf([] { Divide(PowerOfTwo(13000), PowerOfTwo(-13000)); }), FaultKind::Overflow);
  EXPECT_EQ(Divide(1, 4), 0.25);
  EXPECT_EQ(KindOf([] { Divide(1e300, 1e-300); }), std::nullopt) << "past the double range";
  EXPECT_EQ(KindOf([] { SquareRoot(-1e-30); }), FaultKind::IllegalFunctionCall);
  EXPECT_EQ(KindOf([] { SquareRoot(NAN); }), FaultKind::IllegalFunctionCall);
  EXPECT_EQ(SquareRoot(0), 0);
  EXPECT_EQ(SquareRoot(2.25), 1.5);
  // e^709.78 is just below the largest double, e^709.79 just above it.
  EXPECT_EQ(KindOf([] { Exponential(709.78); }), std::nullopt);
  EXPECT_EQ(KindOf([] { Exponential(709.79); }), FaultKind::Overflow);
  EXPECT_EQ(KindOf([] { Exponential(NAN); }), FaultKind::IllegalFunctionCall);
  EXPECT_NEAR(Exponential(-1).ToDouble(), 0.36787944117144233, 1e-17);
  EXPECT_EQ(Exponential(-100000), 0);
  // From 2^63 on an extended value has no fractional bits.
  EXPECT_EQ(KindOf([] { Sine(Ext(0x1p62)); }), std::nullopt);
  EXPECT_EQ(KindOf([] { Cosine(Ext(-0x1p62)); }), std::nullopt);
  EXPECT_EQ(KindOf([] { Sine(Ext(0x1p63)); }), FaultKind::IllegalFunctionCall);
  EXPECT_EQ(KindOf([] { Cosine(Ext(-0x1p63)); }), FaultKind::IllegalFunctionCall);
  EXPECT_EQ(KindOf([] { Sine(NAN); }), FaultKind::IllegalFunctionCall);
}

TEST(RoundToInt, HalvesGoToEvenAndRangesAreChecked) {
  EXPECT_EQ(RoundToInt16(2.5), 2);
  EXPECT_EQ(RoundToInt16(3.5), 4);
  EXPECT_EQ(RoundToInt16(-32768.5), -32768);
  EXPECT_EQ(KindOf([] { RoundToInt16(32767.5); }), FaultKind::Overflow);
  EXPECT_EQ(RoundToInt32(1999999999.5), 2000000000);
  EXPECT_EQ(RoundToInt32(-2147483648.5), -2147483648);
  EXPECT_EQ(KindOf([] { RoundToInt32(-2147483648.6); }), FaultKind::Overflow);
  EXPECT_EQ(KindOf([] { RoundToInt32(2147483647.5); }), FaultKind::Overflow);
}

TEST(FaultNotice, ShowsTheMessageOnRow25ThenRestoresIt) {
  std::istringstream script("dump attrs\nsounds\nwait 10\ntext x\n");
  std::ostringstream out;
  ScriptDevice device(script, out);
  ConsoleSession session(device);
  PrintAt(25, 30, BrightWhite, DarkGrey, " Press any key..... ");
  MoveCursor(13, 40);
  SetColours(LightCyan, LightBlue);
  const Screen before = ConsoleScreen();
  FaultNotice(Fault{FaultKind::Overflow});
  const Screen& after = ConsoleScreen();
  for (int c = 1; c <= kCols; ++c) {
    EXPECT_EQ(after.At(25, c).ch, before.At(25, c).ch) << c;
    EXPECT_EQ(after.At(25, c).bg, before.At(25, c).bg) << c;
  }
  EXPECT_EQ(after.Row(), 13);
  EXPECT_EQ(after.Col(), 40);
  EXPECT_EQ(after.Fg(), LightCyan);
  EXPECT_NEAR(device.Now(), 36 / 18.2 + 1 / 18.2, 1e-9) << "a tick of warning, then the pause";

  // During the pause row 25 showed the message centred in bright white on red.
  std::istringstream lines(out.str());
  std::string line;
  for (int i = 0; i < 25; ++i) std::getline(lines, line);
  const size_t at = line.find("Overflow");
  EXPECT_EQ(at, 36u);
  for (int i = 0; i < 25; ++i) std::getline(lines, line);
  EXPECT_EQ(line.substr(2 * 36, 2), "4F");
  std::getline(lines, line);
  EXPECT_EQ(line, "tone 1000 1");
}

}  // namespace
}  // namespace kelvara
