// Benchmarks in pairs, ours beside an anchor measured in the same run, and a
// reporter that prints the usual table and then the ratio of each pair
// (minimum and median over the repetitions).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Pair {
  std::string ours;
  std::string theirs;
};

// The pairs whose ratios the reporter prints, in the order registered.
inline std::vector<Pair>& Pairs() {
  static std::vector<Pair> pairs;
  return pairs;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string heading) : heading_(std::move(heading)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Iteration) {
        times_[name].push_back(run.GetAdjustedRealTime());
      } else if (run.aggregate_name == "min") {
        reportedMin_[name] = run.GetAdjustedRealTime();
      } else if (run.aggregate_name == "median") {
        reportedMedian_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-40s %12s %12s\n", heading_.c_str(), "min", "median");
    for (const Pair& pair : Pairs()) {
      std::printf("%-40s %12.3f %12.3f\n", pair.ours.c_str(), MinOf(pair.ours) / MinOf(pair.theirs),
                  MedianOf(pair.ours) / MedianOf(pair.theirs));
    }
  }

 private:
  // The times of every repetition, or the reported aggregates when only those
  // are reported.
  double MinOf(const std::string& name) const {
    if (auto it = times_.find(name); it != times_.end()) {
      return *std::min_element(it->second.begin(), it->second.end());
    }
    auto it = reportedMin_.find(name);
    return it != reportedMin_.end() ? it->second : std::nan("");
  }

  double MedianOf(const std::string& name) const {
    if (auto it = times_.find(name); it != times_.end()) {
      std::vector<double> v = it->second;
      std::sort(v.begin(), v.end());
      const std::size_t n = v.size();
      return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    auto it = reportedMedian_.find(name);
    return it != reportedMedian_.end() ? it->second : std::nan("");
  }

  std::string heading_;
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> reportedMin_;
  std::map<std::string, double> reportedMedian_;
};

// Runs the registered benchmarks and prints the ratios under `heading`.
inline int RunWithRatios(int argc, char** argv, const char* heading) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(heading);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
