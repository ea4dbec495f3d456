// The figures every bench_* program prints for bench/run: one line per
// figure, `NAME ratio=R ours=T1 raw=T2` (our time beside the raw SQLite or Qt
// time for the same work, per operation), and for growth with the data
// `NAME scale=S small=T1 large=T2` (our time on the large data set against the
// small one). bench/run gathers these lines from every program and ends with
// the worst of each.
//
// With Google Benchmark, name each pair of benchmarks "NAME/ours" and
// "NAME/raw" and run them through runWithRatioLines(); a program that times
// itself calls printRatio() directly.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace zbench {

inline void printRatio(const std::string& name, double ours, double raw) {
  std::printf("%s ratio=%.2f ours=%.3g raw=%.3g\n", name.c_str(), raw > 0 ? ours / raw : 0.0, ours, raw);
  std::fflush(stdout);
}

inline void printScale(const std::string& name, double small, double large) {
  std::printf("%s scale=%.2f small=%.3g large=%.3g\n", name.c_str(), small > 0 ? large / small : 0.0, small, large);
  std::fflush(stdout);
}

// A scale line for every NAME with both NAME/SMALL/ours and NAME/LARGE/ours.
inline void printScales(const std::map<std::string, double>& seconds, const std::vector<std::string>& names, int small,
                        int large) {
  for (const std::string& name : names) {
    auto s = seconds.find(name + "/" + std::to_string(small) + "/ours");
    auto l = seconds.find(name + "/" + std::to_string(large) + "/ours");
    if (s != seconds.end() && l != seconds.end()) printScale(name, s->second, l->second);
  }
}

// Seconds per iteration of every finished run, by benchmark name.
class SecondsCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
  std::map<std::string, double> seconds;
};

// Runs the registered benchmarks (their own table goes to stderr) and prints a
// ratio line for every NAME with both NAME/ours and NAME/raw. Returns the
// collected seconds for further figures.
inline std::map<std::string, double> runWithRatioLines(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SecondsCollector collector;
  collector.SetOutputStream(&std::cerr);
  collector.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  for (const auto& [name, ours] : collector.seconds) {
    if (name.size() < 5 || name.compare(name.size() - 5, 5, "/ours") != 0) continue;
    std::string base = name.substr(0, name.size() - 5);
    auto raw = collector.seconds.find(base + "/raw");
    if (raw != collector.seconds.end()) printRatio(base, ours, raw->second);
  }
  return collector.seconds;
}

}  // namespace zbench
