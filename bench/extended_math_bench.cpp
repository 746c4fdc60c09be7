// e^x, sine, cosine and arctangent of our own extended values, side by side
// with the C library's long double functions (where long double is the x87
// format) on the same inputs; and our functions on operands the fast
// evaluation cannot round, which take the accurate evaluation as well, beside
// the same functions on operands it rounds. Before the table the program
// counts how often the accurate evaluation is needed; after it, it prints for
// each pair the ratio of the times (minimum and median over the repetitions).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "numbers/accurate_math.h"
#include "numbers/extended_math.h"
#include "ratio_reporter.h"
#include "support/x87_bits.h"

namespace {

using kelvara::ExtendedBits;

constexpr std::size_t kPoolSize = 1024;  // a power of two

double LogUniform(std::mt19937_64& rng, double low, double high) {
  return std::exp(std::uniform_real_distribution<double>(std::log(low), std::log(high))(rng));
}

// The inputs each function meets in the topics.
struct Pool {
  const char* name;
  std::vector<long double> values;
};

std::vector<Pool> MakePools() {
  std::mt19937_64 rng(5);
  std::vector<Pool> pools = {{"exp/-t_RC", {}},
                             {"sin/degrees", {}},
                             {"cos/degrees", {}},
                             {"sin/1E20_degrees", {}},
                             {"atan/X_R", {}}};
  for (std::size_t i = 0; i < kPoolSize; ++i) {
    pools[0].values.push_back(-static_cast<long double>(LogUniform(rng, 1e-15, 1e4)));
    const long double radians =
        std::uniform_real_distribution<double>(-360, 360)(rng) / 57.29577951308232L;
    pools[1].values.push_back(radians);
    pools[2].values.push_back(radians);
    pools[3].values.push_back(LogUniform(rng, 1e15, 1e20) / 57.29577951308232L);
    pools[4].values.push_back(static_cast<long double>(LogUniform(rng, 1e-6, 1e6)) /
                              LogUniform(rng, 1e-6, 1e6));
  }
  return pools;
}

const std::vector<Pool>& Pools() {
  static const std::vector<Pool> pools = MakePools();
  return pools;
}

// ---------------------------------------------------------------------------
// The accurate evaluation: how often, and at what cost.

using kelvara::accurate::Function;
using kelvara::extended_math_internals::FastBits;

constexpr uint64_t kTop = uint64_t{1} << 63;
constexpr int kBias = ExtendedBits::kBias;
constexpr Function kFunctions[] = {Function::Exp, Function::Sin, Function::Cos, Function::Atan};
const char* const kNames[] = {"exp", "sin", "cos", "atan"};

// Operands whose value lies too near a rounding boundary for the fast
// evaluation: e^x of x near -(odd) 2^-65 and (odd) 2^-64, where 1 + x is a
// boundary and x^2/2 decides; sine, cosine and arctangent of x = s 2^p with
// small odd s, where the series' second term is a boundary, or nearly, and
// the third decides; and operands a search found within 2^-63 units of one.
std::vector<ExtendedBits> Undecided(Function f) {
  std::vector<ExtendedBits> xs;
  const auto keep = [&](ExtendedBits x) {
    if (xs.size() < kPoolSize && !FastBits(f, x)) xs.push_back(x);
  };
  if (f == Function::Exp) {
    for (int e = -65; e <= -62; ++e) {
      for (uint64_t k = 1; k < 64; k += 2) {
        for (int j = -3; j <= 3; ++j) {
          const uint64_t sig =
              (k << (63 - (64 - std::countl_zero(k)) + 1)) + static_cast<uint64_t>(j);
          keep(ExtendedBits::Make(true, kBias + e, sig | kTop));
          keep(ExtendedBits::Make(false, kBias + e, sig | kTop));
        }
      }
    }
  } else {
    for (int p = -40; p <= -24; ++p) {
      for (uint64_t s = 1; s < (1 << 12); s += 2) {
        const int lz = std::countl_zero(s);
        keep(ExtendedBits::Make(false, kBias + p + 63 - lz, s << lz));
      }
    }
  }
  const ExtendedBits found[] = {
      {0x8000000000000001, 0xBFBE}, {0xE89768578D13F79F, 0x3FDF}, {0x9285FF0D8417A7CE, 0x3FE0},
      {0xC7D0FD482C3436F2, 0x3FE5}, {0xFEF1CDE13CA98341, 0x3FE7}, {0x8000000000000001, 0x3FDF},
      {0x9383410C8174D112, 0x3FE2}, {0xCC6E509ABFC51771, 0x3FE3}, {0xCE9C59CAD68D93B2, 0x3FE3},
      {0xE919D06C91A321E0, 0x3FE3}, {0xF06B1B4CE3A261FF, 0x3FE6}, {0xC6DCE5BA88F4ED27, 0x3FE0},
      {0xCD79F5F671E94309, 0x3FE3}, {0xF133EDFEFA09A715, 0x3FE3}, {0x96CF0CA703BDE108, 0x3FE5},
      {0xD28FCF9568E24CBE, 0x3FE7}};
  for (const ExtendedBits& x : found) keep(x);
  return xs;
}

// How many of a million operands of each kind need the accurate evaluation.
void CountAccurateEvaluations() {
  constexpr int kCount = 1000000;
  std::mt19937_64 rng(7);
  std::printf("operands that need the accurate evaluation, of %d each:\n", kCount);
  for (std::size_t i = 0; i < 4; ++i) {
    const Function f = kFunctions[i];
    int any = 0, topics = 0;
    for (int n = 0; n < kCount; ++n) {
      const int field = f == Function::Exp ? kBias - 66 + static_cast<int>(rng() % 80)
                                           : static_cast<int>(rng() % 0x7FFF);
      const ExtendedBits x =
          ExtendedBits::Make((rng() & 1) != 0, field, field == 0 ? rng() >> 1 : rng() | kTop);
      if (!FastBits(f, x)) ++any;
      const std::vector<long double>& pool = Pools()[i == 3 ? 4 : i].values;
      const long double scale = 1 + static_cast<long double>(rng() >> 11) * 0x1p-53L;
      if (!FastBits(f, kelvara::BitsOf(pool[static_cast<std::size_t>(n) % kPoolSize] * scale))) {
        ++topics;
      }
    }
    std::printf(
        "  %-5s any operand: %d, the topics' operands: %d; undecided operands found "
        "for the benchmark: %zu\n",
        kNames[i], any, topics, Undecided(f).size());
  }
}

using Ours = ExtendedBits (*)(ExtendedBits);
using Theirs = long double (*)(long double);

void RunOurs(benchmark::State& state, std::size_t pool, Ours f) {
  std::vector<ExtendedBits> xs;
  for (long double v : Pools()[pool].values) xs.push_back(kelvara::BitsOf(v));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f(xs[i++ & (kPoolSize - 1)]));
}

void RunUndecided(benchmark::State& state, Function f, Ours ours) {
  const std::vector<ExtendedBits> xs = Undecided(f);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ours(xs[i++ % xs.size()]));
}

// The accurate evaluation alone (from its first length) on a pool's operands:
// what one of them would cost if it needed it.
void RunAccurateAlone(benchmark::State& state, std::size_t pool, Function f) {
  std::vector<ExtendedBits> xs;
  for (long double v : Pools()[pool].values) xs.push_back(kelvara::BitsOf(v));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        kelvara::extended_math_internals::AccurateBits(f, xs[i++ & (kPoolSize - 1)], 4));
  }
}

void RunTheirs(benchmark::State& state, std::size_t pool, Theirs f) {
  const std::vector<long double>& xs = Pools()[pool].values;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f(xs[i++ & (kPoolSize - 1)]));
}

benchmark::internal::Benchmark* Minimum(benchmark::internal::Benchmark* b) {
  return b->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void RegisterPairs() {
  const Ours ours[] = {kelvara::ExpBits, kelvara::SinBits, kelvara::CosBits, kelvara::SinBits,
                       kelvara::AtanBits};
  const Theirs theirs[] = {
      [](long double x) { return expl(x); }, [](long double x) { return sinl(x); },
      [](long double x) { return cosl(x); }, [](long double x) { return sinl(x); },
      [](long double x) { return atanl(x); }};
  for (std::size_t p = 0; p < Pools().size(); ++p) {
    const std::string name = Pools()[p].name;
    Minimum(benchmark::RegisterBenchmark(("ours/" + name).c_str(), RunOurs, p, ours[p]));
    if (LDBL_MANT_DIG == 64) {
      Minimum(benchmark::RegisterBenchmark(("libm/" + name).c_str(), RunTheirs, p, theirs[p]));
      bench::Pairs().push_back({"ours/" + name, "libm/" + name});
    }
  }
  // The undecided operands beside the topics' (exp, sin, cos by degrees, atan).
  const std::size_t decided[] = {0, 1, 2, 4};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string name = std::string("accurate/") + kNames[i];
    const std::string pool = Pools()[decided[i]].name;
    Minimum(
        benchmark::RegisterBenchmark(name.c_str(), RunUndecided, kFunctions[i], ours[decided[i]]));
    bench::Pairs().push_back({name, "ours/" + pool});
    const std::string alone = "accurate-alone/" + pool;
    Minimum(
        benchmark::RegisterBenchmark(alone.c_str(), RunAccurateAlone, decided[i], kFunctions[i]));
    bench::Pairs().push_back({alone, "ours/" + pool});
  }
}

}  // namespace

int main(int argc, char** argv) {
  CountAccurateEvaluations();
  RegisterPairs();
  return bench::RunWithRatios(argc, argv, "ratio (ours / libm; accurate / ours)");
}
