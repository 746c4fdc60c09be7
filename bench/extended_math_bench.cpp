// e^x, sine, cosine and arctangent of our own extended values, side by side
// with the C library's long double functions (where long double is the x87
// format) on the same inputs. After the usual table the program prints, for
// each pair, the ratio of our time to the C library's (minimum and median over
// the repetitions).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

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

using Ours = ExtendedBits (*)(ExtendedBits);
using Theirs = long double (*)(long double);

void RunOurs(benchmark::State& state, std::size_t pool, Ours f) {
  std::vector<ExtendedBits> xs;
  for (long double v : Pools()[pool].values) xs.push_back(kelvara::BitsOf(v));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f(xs[i++ & (kPoolSize - 1)]));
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
}

}  // namespace

int main(int argc, char** argv) {
  RegisterPairs();
  return bench::RunWithRatios(argc, argv, "ratio (ours / libm)");
}
