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

namespace {

using kelvara::ExtendedBits;

constexpr std::size_t kPoolSize = 1024;  // a power of two

ExtendedBits ToBits(long double v) {
  unsigned char bytes[sizeof v] = {};
  std::memcpy(bytes, &v, sizeof v);
  ExtendedBits b;
  std::memcpy(&b.significand, bytes, 8);
  std::memcpy(&b.signExponent, bytes + 8, 2);
  return b;
}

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
  for (long double v : Pools()[pool].values) xs.push_back(ToBits(v));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f(xs[i++ & (kPoolSize - 1)]));
}

void RunTheirs(benchmark::State& state, std::size_t pool, Theirs f) {
  const std::vector<long double>& xs = Pools()[pool].values;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f(xs[i++ & (kPoolSize - 1)]));
}

struct Pair {
  std::string ours, theirs;
};

std::vector<Pair>& Pairs() {
  static std::vector<Pair> pairs;
  return pairs;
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
      Pairs().push_back({"ours/" + name, "libm/" + name});
    }
  }
}

// The console table as usual; the minimum and median of every benchmark kept
// by name for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Iteration) times_[name].push_back(run.GetAdjustedRealTime());
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
        min_[name] = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        median_[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-28s %10s %10s\n", "ratio (ours / libm)", "min", "median");
    for (const Pair& pair : Pairs())
      std::printf("%-28s %10.2f %10.2f\n", pair.ours.c_str(), Min(pair.ours) / Min(pair.theirs),
                  Median(pair.ours) / Median(pair.theirs));
  }

 private:
  double Min(const std::string& name) {
    if (min_.count(name) != 0) return min_[name];
    const auto& v = times_[name];
    return v.empty() ? std::nan("") : *std::min_element(v.begin(), v.end());
  }
  double Median(const std::string& name) {
    if (median_.count(name) != 0) return median_[name];
    std::vector<double> v = times_[name];
    if (v.empty()) return std::nan("");
    std::sort(v.begin(), v.end());
    return v.size() % 2 != 0 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> min_, median_;
};

}  // namespace

int main(int argc, char** argv) {
  RegisterPairs();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
