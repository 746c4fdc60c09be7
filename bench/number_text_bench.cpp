// The number text and the number parse, side by side with the C library's
// snprintf("%.7G") / snprintf("%.16G") and strtod on the same values and texts.
// After the usual table the program prints, for each pair, the ratio of this
// program's time to the C library's (minimum and median over the repetitions).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numbers/faults.h"
#include "numbers/number_format.h"
#include "numbers/number_parse.h"
#include "ratio_reporter.h"

namespace {

using kelvara::FormatDouble;
using kelvara::FormatSingle;
using kelvara::ParseNumber;

// Each pool holds exactly this many entries, and the loops choose one with `i++ & (kPoolSize -
// 1)`. The mask wraps correctly only for a power of two: 4095 & 4095 is the last entry and 4096 &
// 4095 is 0 again.
constexpr std::size_t kPoolSize = 4096;  // a power of two

// Draws bit patterns, not values, so the exponents spread evenly over the whole range of a double,
// with either sign. The fixed seed gives the same pool in every run.
std::vector<double> RandomDoubles() {
  std::mt19937_64 rng(1);
  std::vector<double> pool;
  while (pool.size() < kPoolSize) {
    const std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // A pattern whose exponent bits are all ones is an infinity or a NaN, about one in 2048. It is
    // dropped and another drawn, so the pool still fills up.
    if (std::isfinite(d)) pool.push_back(d);
  }
  return pool;
}

std::vector<float> RandomSingles() {
  // The 32-bit generator, so that one draw is exactly the bits of one float.
  std::mt19937 rng(2);
  std::vector<float> pool;
  while (pool.size() < kPoolSize) {
    const std::uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) pool.push_back(f);
  }
  return pool;
}

// Values of the sizes a calculator shows: 10^-12 .. 10^12, seven significant
// digits or so.
std::vector<double> OrdinaryDoubles() {
  std::mt19937_64 rng(3);
  // The exponent is uniform, not the value, so each decade is equally likely; a draw of 1.5 gives
  // about 31.6. The values are all positive.
  std::uniform_real_distribution<double> exponent(-12, 12);
  std::vector<double> pool;
  while (pool.size() < kPoolSize) pool.push_back(std::pow(10.0, exponent(rng)));
  return pool;
}

// 0 selects the random bit patterns, anything else the ordinary values. The first call builds both
// pools; the benchmarks call this ahead of their timed loop, so the building is not measured.
const std::vector<double>& Pool(int which) {
  static const std::vector<double> random = RandomDoubles();
  static const std::vector<double> ordinary = OrdinaryDoubles();
  return which == 0 ? random : ordinary;
}

const std::vector<float>& SinglePool(int which) {
  static const std::vector<float> random = RandomSingles();
  static const std::vector<float> ordinary = [] {
    std::vector<float> v;
    // The ordinary doubles rounded to float. 10^-12 to 10^12 lies well inside the float range, so
    // none becomes zero or infinite.
    for (double d : Pool(1)) v.push_back(static_cast<float>(d));
    return v;
  }();
  return which == 0 ? random : ordinary;
}

// ---------------------------------------------------------------------------
// Number text.

void FormatSingleRandom(benchmark::State& state) {
  // range(0) is the number RegisterPairs passes with Arg, so this function must be registered with
  // one.
  const auto& pool = SinglePool(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    // The string is made and destroyed within the timed loop, so its handling counts in our time;
    // the snprintf side reuses one buffer.
    std::string text = FormatSingle(pool[i++ & (kPoolSize - 1)]);
    benchmark::DoNotOptimize(text.data());
  }
}

void SnprintfSingleRandom(benchmark::State& state) {
  const auto& pool = SinglePool(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  char buf[64];
  for (auto _ : state) {
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(pool[i++ & (kPoolSize - 1)]));
    benchmark::DoNotOptimize(buf);
  }
}

void FormatDoubleRandom(benchmark::State& state) {
  const auto& pool = Pool(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = FormatDouble(pool[i++ & (kPoolSize - 1)]);
    benchmark::DoNotOptimize(text.data());
  }
}

void SnprintfDoubleRandom(benchmark::State& state) {
  const auto& pool = Pool(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  char buf[64];
  for (auto _ : state) {
    std::snprintf(buf, sizeof buf, "%.16G", pool[i++ & (kPoolSize - 1)]);
    benchmark::DoNotOptimize(buf);
  }
}

// One value, always the same.
void FormatSingleOne(benchmark::State& state, float v) {
  for (auto _ : state) {
    // Keeps the compiler from treating v as a known constant and working out the text once ahead
    // of the loop.
    benchmark::DoNotOptimize(v);
    std::string text = FormatSingle(v);
    benchmark::DoNotOptimize(text.data());
  }
}

void SnprintfSingleOne(benchmark::State& state, float v) {
  char buf[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(v);
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
    benchmark::DoNotOptimize(buf);
  }
}

// ---------------------------------------------------------------------------
// Parse.

std::vector<std::string> RandomTexts() {
  std::vector<std::string> texts;
  char buf[64];
  for (double d : Pool(0)) {
    // Seventeen significant digits identify a double exactly, so these are long texts that put the
    // parsers to full work.
    std::snprintf(buf, sizeof buf, "%.17g", d);
    texts.push_back(buf);
  }
  return texts;
}

const std::vector<std::string>& TextPool() {
  static const std::vector<std::string> texts = RandomTexts();
  return texts;
}

void ParseOne(benchmark::State& state, const char* text) {
  // Copied ahead of the loop, so the length is already known to ParseNumber, while strtod finds
  // the end of the text itself.
  const std::string s = text;
  for (auto _ : state) {
    const char* p = s.data();
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(ParseNumber(std::string_view(p, s.size())));
  }
}

void StrtodOne(benchmark::State& state, const char* text) {
  const std::string s = text;
  for (auto _ : state) {
    const char* p = s.c_str();
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(std::strtod(p, nullptr));
  }
}

void ParseRandom(benchmark::State& state) {
  const auto& texts = TextPool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseNumber(texts[i++ & (kPoolSize - 1)]));
  }
}

void StrtodRandom(benchmark::State& state) {
  const auto& texts = TextPool();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtod(texts[i++ & (kPoolSize - 1)].c_str(), nullptr));
  }
}

// ---------------------------------------------------------------------------
// Pairs and their ratios.

// Every benchmark also reports the minimum over its repetitions.
template <typename... Args>
benchmark::internal::Benchmark* Register(const std::string& name, Args&&... args) {
  // Returns the registered benchmark so that a caller can chain Arg. The name "min" must match the
  // one RatioReporter looks for when only aggregates are reported.
  return benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
      ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
      });
}

void RegisterPairs() {
  const char* const pool_names[] = {"random", "ordinary"};
  for (int which = 0; which < 2; ++which) {
    const std::string tag = pool_names[which];
    Register("FormatSingle/" + tag, FormatSingleRandom)->Arg(which);
    Register("snprintf%.7G/" + tag, SnprintfSingleRandom)->Arg(which);
    // The library appends the argument to the name: "FormatSingle/random" with Arg(0) is reported
    // as "FormatSingle/random/0". The pair must spell that suffix, or the reporter finds no times
    // and prints nan.
    bench::Pairs().push_back({"FormatSingle/" + tag + "/" + std::to_string(which),
                              "snprintf%.7G/" + tag + "/" + std::to_string(which)});
  }
  for (int which = 0; which < 2; ++which) {
    const std::string tag = pool_names[which];
    Register("FormatDouble/" + tag, FormatDoubleRandom)->Arg(which);
    Register("snprintf%.16G/" + tag, SnprintfDoubleRandom)->Arg(which);
    bench::Pairs().push_back({"FormatDouble/" + tag + "/" + std::to_string(which),
                              "snprintf%.16G/" + tag + "/" + std::to_string(which)});
  }
  const float singles[] = {159.1549f, 1.0f / 3, 12.0f};
  for (float v : singles) {
    char name[32];
    std::snprintf(name, sizeof name, "%.7g", static_cast<double>(v));
    Register(std::string("FormatSingle/") + name, FormatSingleOne, v);
    Register(std::string("snprintf%.7G/") + name, SnprintfSingleOne, v);
    bench::Pairs().push_back(
        {std::string("FormatSingle/") + name, std::string("snprintf%.7G/") + name});
  }
  // The registered benchmarks keep these pointers and use them after this function has returned,
  // which works because string literals last as long as the program.
  static const char* const texts[] = {"12",     "0.000001",           "159.1549",
                                      "-1.5e3", "123456789012345678", "3.14159265358979323846"};
  for (const char* text : texts) {
    Register(std::string("ParseNumber/") + text, ParseOne, text);
    Register(std::string("strtod/") + text, StrtodOne, text);
    bench::Pairs().push_back({std::string("ParseNumber/") + text, std::string("strtod/") + text});
  }
  // Registered without Arg, so the names get no suffix and the pair uses them unchanged.
  Register("ParseNumber/random", ParseRandom);
  Register("strtod/random", StrtodRandom);
  bench::Pairs().push_back({"ParseNumber/random", "strtod/random"});
}

}  // namespace

int main(int argc, char** argv) {
  // Must come first: RunWithRatios runs only what is registered by then, and its reporter reads
  // Pairs() at the end.
  RegisterPairs();
  return bench::RunWithRatios(argc, argv, "ratio (this program / C library)");
}
