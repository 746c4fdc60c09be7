// The extended-precision arithmetic of our own side by side with the
// compiler's long double (the x87 on x86-64) doing the same operations on the
// same operands. After the usual table the program prints, for each pair, the
// ratio of our time to the long double's (minimum and median over the
// repetitions).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "numbers/extended.h"

namespace {

using kelvara::Extended;

constexpr std::size_t kPoolSize = 4096;  // a power of two

// Values of the sizes the topics compute with: 10^-12 .. 10^12 with random
// significands, either sign; the same values as Extended and as long double,
// and as doubles for the conversion in.
struct Pool {
  std::vector<Extended> ours;
  std::vector<long double> theirs;
  std::vector<double> doubles;
};

const Pool& Operands(int which) {
  static const std::vector<Pool> pools = [] {
    std::vector<Pool> p(2);
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> exponent(-12, 12);
    for (Pool& pool : p) {
      for (std::size_t i = 0; i < kPoolSize; ++i) {
        // A double times a number of 32 bits: a full 64-bit significand.
        const double d = std::pow(10.0, exponent(rng)) * ((rng() & 1) != 0 ? -1 : 1);
        const auto m = static_cast<long>(rng() >> 32 | 1);
        pool.ours.push_back(Extended(d) * m);
        pool.theirs.push_back(static_cast<long double>(d) * m);
        pool.doubles.push_back(d);
      }
    }
    return p;
  }();
  return pools[static_cast<std::size_t>(which)];
}

enum class Op { Add, Subtract, Multiply, Divide, Sqrt, Less, ToFloat, ToDouble, FromDouble };

// One operation on the k-th operands of the pools, in either type.
template <Op op, typename T>
auto Apply(const std::vector<T>& a, const std::vector<T>& b, const std::vector<double>& d,
           std::size_t k) {
  if constexpr (op == Op::Add) return a[k] + b[k];
  if constexpr (op == Op::Subtract) return a[k] - b[k];
  if constexpr (op == Op::Multiply) return a[k] * b[k];
  if constexpr (op == Op::Divide) return a[k] / b[k];
  if constexpr (op == Op::Less) return a[k] < b[k];
  if constexpr (op == Op::FromDouble) return static_cast<T>(d[k]);
  if constexpr (std::is_same_v<T, Extended>) {
    if constexpr (op == Op::Sqrt) return Sqrt(a[k].Abs());
    if constexpr (op == Op::ToFloat) return a[k].ToFloat();
    if constexpr (op == Op::ToDouble) return a[k].ToDouble();
  } else {
    if constexpr (op == Op::Sqrt) return std::sqrt(std::fabs(a[k]));
    if constexpr (op == Op::ToFloat) return static_cast<float>(a[k]);
    if constexpr (op == Op::ToDouble) return static_cast<double>(a[k]);
  }
}

template <Op op, bool ours>
void Run(benchmark::State& state) {
  const Pool& first = Operands(0);
  const Pool& second = Operands(1);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ & (kPoolSize - 1);
    if constexpr (ours) {
      benchmark::DoNotOptimize(Apply<op>(first.ours, second.ours, first.doubles, k));
    } else {
      benchmark::DoNotOptimize(Apply<op>(first.theirs, second.theirs, first.doubles, k));
    }
  }
}

// ---------------------------------------------------------------------------
// Pairs and their ratios.

template <typename... Args>
benchmark::internal::Benchmark* Register(const std::string& name, Args&&... args) {
  return benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
      ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
      });
}

struct Pair {
  std::string ours;
  std::string theirs;
};

std::vector<Pair>& Pairs() {
  static std::vector<Pair> pairs;
  return pairs;
}

template <Op op>
void RegisterPair(const char* name) {
  const std::string ours = std::string("Extended/") + name;
  const std::string theirs = std::string("long_double/") + name;
  Register(ours, Run<op, true>);
  Register(theirs, Run<op, false>);
  Pairs().push_back({ours, theirs});
}

void RegisterPairs() {
  RegisterPair<Op::Add>("a+b");
  RegisterPair<Op::Subtract>("a-b");
  RegisterPair<Op::Multiply>("a*b");
  RegisterPair<Op::Divide>("a/b");
  RegisterPair<Op::Sqrt>("sqrt");
  RegisterPair<Op::Less>("a<b");
  RegisterPair<Op::ToFloat>("to_float");
  RegisterPair<Op::ToDouble>("to_double");
  RegisterPair<Op::FromDouble>("from_double");
}

// The console table as usual; the times of every repetition, or the reported
// minimum and median when only aggregates are reported, kept by name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Iteration) {
        times_[name].push_back(run.GetAdjustedRealTime());
      } else if (run.aggregate_name == "min") {
        reported_min_[name] = run.GetAdjustedRealTime();
      } else if (run.aggregate_name == "median") {
        reported_median_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-40s %12s %12s\n", "ratio (Extended / long double)", "min", "median");
    for (const Pair& pair : Pairs()) {
      const double min_ratio = MinOf(pair.ours) / MinOf(pair.theirs);
      const double median_ratio = MedianOf(pair.ours) / MedianOf(pair.theirs);
      std::printf("%-40s %12.3f %12.3f\n", pair.ours.c_str(), min_ratio, median_ratio);
    }
  }

 private:
  double MinOf(const std::string& name) const {
    if (auto it = times_.find(name); it != times_.end()) {
      return *std::min_element(it->second.begin(), it->second.end());
    }
    auto it = reported_min_.find(name);
    return it != reported_min_.end() ? it->second : std::nan("");
  }

  double MedianOf(const std::string& name) const {
    if (auto it = times_.find(name); it != times_.end()) {
      std::vector<double> v = it->second;
      std::sort(v.begin(), v.end());
      const std::size_t n = v.size();
      return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    auto it = reported_median_.find(name);
    return it != reported_median_.end() ? it->second : std::nan("");
  }

  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> reported_min_;
  std::map<std::string, double> reported_median_;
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
