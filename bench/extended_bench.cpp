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
#include "ratio_reporter.h"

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

template <Op op>
void RegisterPair(const char* name) {
  const std::string ours = std::string("Extended/") + name;
  const std::string theirs = std::string("long_double/") + name;
  Register(ours, Run<op, true>);
  Register(theirs, Run<op, false>);
  bench::Pairs().push_back({ours, theirs});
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

}  // namespace

int main(int argc, char** argv) {
  RegisterPairs();
  return bench::RunWithRatios(argc, argv, "ratio (Extended / long double)");
}
