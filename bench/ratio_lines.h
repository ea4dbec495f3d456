// The figures every bench_* program prints for bench/run: one line per
// figure, `NAME ratio=R ours=T1 ±S1 raw=T2 ±S2` (our time beside the raw
// SQLite or Qt time for the same work, per operation), and for growth with
// the data `NAME scale=S small=T1 ±S1 large=T2 ±S2` (our time on the large
// data set against the small one). Each time is the median of the
// benchmark's repetitions (at least five), and ± half the range they spread
// over, so one noisy repetition cannot decide a figure. bench/run gathers
// these lines from every program and ends with the worst paced ratio and the
// worst scale.
//
// Paced figures time each operation after an untimed gap longer than the
// read-ahead's 10 ms freshness, as between a user's keys: every operation
// reads what it needs anew. A paced repetition's time is the mean of its
// operations without the slowest eighth of them: on a shared machine an
// operation now and then loses the processor for a millisecond or more to
// another process, and one such operation would otherwise move the mean of a
// 100 us operation by a third; the same cut is made on both sides. Tight
// figures (back to back, named NAME/tight) stand beside them for what
// read-ahead gives a run of reads; they are shown but not counted in the
// worst ratio.
//
// With Google Benchmark, name each pair of benchmarks "NAME/ours" and
// "NAME/raw", time each operation between Pace::start() and Pace::stop() (the
// time is the benchmark's manual time), register them with addPaced() or
// addTight(), and run them through runWithRatioLines(); a program that times
// itself calls printRatio() with its own figures.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace zbench {

// Written at the start and at the end of every timed operation, so that a
// memory trace of a run (bench/cold_lines) can tell the operations apart.
inline volatile char operationMarks[128];

constexpr int Repetitions = 9;   // the median of nine holds still where five moved by a fifth from run to run
constexpr int PacedOperations = 32;                              // timed operations per repetition
constexpr auto PaceGap = std::chrono::milliseconds(15);          // read-ahead rows are fresh for 10 ms

// A time over repetitions: the median and half the range.
struct Figure {
  double median = 0, spread = 0;
};

inline Figure figureOf(std::vector<double> samples) {
  Figure f;
  if (samples.empty()) return f;
  std::sort(samples.begin(), samples.end());
  std::size_t n = samples.size();
  f.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  f.spread = (samples.back() - samples.front()) / 2;
  return f;
}

inline void printRatio(const std::string& name, Figure ours, Figure raw) {
  std::printf("%s ratio=%.2f ours=%.3g ±%.2g raw=%.3g ±%.2g\n", name.c_str(), raw.median > 0 ? ours.median / raw.median : 0.0,
              ours.median, ours.spread, raw.median, raw.spread);
  std::fflush(stdout);
}

inline void printScale(const std::string& name, Figure small, Figure large) {
  std::printf("%s scale=%.2f small=%.3g ±%.2g large=%.3g ±%.2g\n", name.c_str(),
              small.median > 0 ? large.median / small.median : 0.0, small.median, small.spread, large.median,
              large.spread);
  std::fflush(stdout);
}

// Times one operation of a benchmark loop; paced, it waits out the gap first.
//   for (auto _ : state) { untimed setup; pace.start(); operation; pace.stop(state); }
class Pace {
 public:
  explicit Pace(bool paced) : paced_(paced) {}
  bool paced() const { return paced_; }
  void start() {
    if (paced_) std::this_thread::sleep_for(PaceGap);
    begun_ = std::chrono::steady_clock::now();
    operationMarks[0] = 1;
  }
  void stop(benchmark::State& state) {
    operationMarks[64] = 1;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun_).count();
    state.SetIterationTime(seconds);
    if (paced_) times_.push_back(seconds);
  }
  // The mean time of the operations timed, the slowest eighth left out.
  double trimmedMean() const {
    std::vector<double> t = times_;
    std::sort(t.begin(), t.end());
    std::size_t kept = t.size() - t.size() / 8;
    double sum = 0;
    for (std::size_t i = 0; i < kept; ++i) sum += t[i];
    return kept ? sum / static_cast<double>(kept) : 0;
  }
  std::size_t timed() const { return times_.size(); }

 private:
  bool paced_;
  std::chrono::steady_clock::time_point begun_;
  std::vector<double> times_;
};

// Each paced repetition's trimmed mean, by benchmark name.
inline std::map<std::string, std::vector<double>>& pacedSamples() {
  static std::map<std::string, std::vector<double>> samples;
  return samples;
}

using Timed = std::function<void(benchmark::State&, Pace&)>;

// NAME/ours or NAME/raw as a paced figure, and as NAME/tight/... when asked.
inline void addPaced(const std::string& name, Timed f) {
  benchmark::RegisterBenchmark(name.c_str(), [f, name](benchmark::State& s) {
    Pace pace(true);
    f(s, pace);
    if (pace.timed() > 0 && !s.error_occurred()) pacedSamples()[name].push_back(pace.trimmedMean());
  })->UseManualTime()->Iterations(PacedOperations)->Repetitions(Repetitions);
}

inline void addTight(const std::string& name, Timed f) {
  std::string base = name.substr(0, name.rfind('/'));
  std::string side = name.substr(name.rfind('/'));
  benchmark::RegisterBenchmark((base + "/tight" + side).c_str(), [f](benchmark::State& s) {
    Pace pace(false);
    f(s, pace);
  })->UseManualTime()->MinTime(0.05)->Repetitions(Repetitions);
}

inline void addBoth(const std::string& name, const Timed& f) {
  addPaced(name, f);
  addTight(name, f);
}

// Seconds per operation of every repetition, by benchmark name.
class SecondsCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
        samples[run.run_name.function_name].push_back(run.GetAdjustedRealTime() /
                                                      benchmark::GetTimeUnitMultiplier(run.time_unit));
  }
  std::map<std::string, std::vector<double>> samples;
};

using Figures = std::map<std::string, Figure>;

// A scale line for every NAME with both NAME/SMALL/ours and NAME/LARGE/ours.
inline void printScales(const Figures& figures, const std::vector<std::string>& names, int small, int large) {
  for (const std::string& name : names) {
    auto s = figures.find(name + "/" + std::to_string(small) + "/ours");
    auto l = figures.find(name + "/" + std::to_string(large) + "/ours");
    if (s != figures.end() && l != figures.end()) printScale(name, s->second, l->second);
  }
}

// Runs the registered benchmarks (their own table goes to stderr) and prints a
// ratio line for every NAME with both NAME/ours and NAME/raw. Returns the
// figures for further lines.
inline Figures runWithRatioLines(int argc, char** argv) {
  // The repetitions of every benchmark are run in a random order among all
  // the others', so a stretch of load on the machine falls on ours and raw
  // alike instead of on one side's repetitions.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  argc = static_cast<int>(args.size());
  argv = args.data();
  if (std::getenv("ZENTIL_BENCH_MARKS"))   // for bench/cold_lines
    std::fprintf(stderr, "operation marks at %p\n", static_cast<void*>(const_cast<char*>(&operationMarks[0])));
  benchmark::Initialize(&argc, argv);
  SecondsCollector collector;
  collector.SetOutputStream(&std::cerr);
  collector.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  Figures figures;
  for (const auto& [name, samples] : collector.samples) figures[name] = figureOf(samples);
  for (const auto& [name, samples] : pacedSamples()) figures[name] = figureOf(samples);
  for (const auto& [name, ours] : figures) {
    if (name.size() < 5 || name.compare(name.size() - 5, 5, "/ours") != 0) continue;
    std::string base = name.substr(0, name.size() - 5);
    auto raw = figures.find(base + "/raw");
    if (raw != figures.end()) printRatio(base, ours, raw->second);
  }
  return figures;
}

}  // namespace zbench
