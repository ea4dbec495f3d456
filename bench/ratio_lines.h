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
// A paced figure's two sides take turns operation by operation within one
// run (NAME/paired: ours on the main thread, raw on a second one, one of
// them working at a time, each after its own gap). On a virtual machine the
// processor's speed after an idle gap changes two- to threefold for seconds
// at a time, so the sides' repetitions run one after the other caught
// different speeds, and a ratio moved by a fifth between runs of the same
// programs; taking turns, both sides see the same speeds. A paced ratio is
// the median of the repetitions' own ratios (ours over raw in the same
// repetition); ours= and raw= are each side's median as before. With
// ZENTIL_BENCH_MARKS (bench/cold_lines) or ZENTIL_BENCH_UNPAIRED set, the
// sides run alone, as NAME/ours and NAME/raw.
//
// With Google Benchmark, name each pair of benchmarks "NAME/ours" and
// "NAME/raw", time each operation between Pace::start() and Pace::stop() (the
// time is the benchmark's manual time), register them with addPaced() or
// addTight(), and run them through runWithRatioLines(); a program that times
// itself calls printRatio() with its own figures.
#pragma once
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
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

// Without `paired` (its median below 0), the ratio is that of the two medians.
inline void printRatio(const std::string& name, Figure ours, Figure raw, Figure paired = {-1, 0}) {
  if (paired.median >= 0)
    std::printf("%s ratio=%.2f ±%.2f ours=%.3g ±%.2g raw=%.3g ±%.2g\n", name.c_str(), paired.median, paired.spread,
                ours.median, ours.spread, raw.median, raw.spread);
  else
    std::printf("%s ratio=%.2f ours=%.3g ±%.2g raw=%.3g ±%.2g\n", name.c_str(),
                raw.median > 0 ? ours.median / raw.median : 0.0, ours.median, ours.spread, raw.median, raw.spread);
  std::fflush(stdout);
}

inline void printScale(const std::string& name, Figure small, Figure large) {
  std::printf("%s scale=%.2f small=%.3g ±%.2g large=%.3g ±%.2g\n", name.c_str(),
              small.median > 0 ? large.median / small.median : 0.0, small.median, small.spread, large.median,
              large.spread);
  std::fflush(stdout);
}

// Whose turn it is, between the two sides of a paired figure.
struct Turns {
  std::mutex mutex;
  std::condition_variable changed;
  int turn = 0;          // 0 ours, 1 raw
  bool alone = false;    // a side stopped early: the other goes on by itself (after a wait)
};

// Times one operation of a benchmark loop; paced, it waits out the gap first,
// and in a paired figure its side's turn before that.
//   for (auto _ : state) { untimed setup; pace.start(); operation; pace.stop(state); }
class Pace {
 public:
  explicit Pace(bool paced, Turns* turns = nullptr, int side = 0) : paced_(paced), turns_(turns), side_(side) {}
  bool paced() const { return paced_; }
  void start() {
    if (turns_) {
      // The turn passes once this side's untimed setup is done, so neither
      // side's setup runs while the other is timed.
      if (!times_.empty()) pass();
      awaitTurn();
    }
    if (paced_) std::this_thread::sleep_for(PaceGap);
    begun_ = std::chrono::steady_clock::now();
    operationMarks[0] = 1;
  }
  void stop(benchmark::State& state) {
    operationMarks[64] = 1;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun_).count();
    state.SetIterationTime(seconds);
    if (paced_) times_.push_back(seconds);
    if (turns_ && static_cast<benchmark::IterationCount>(times_.size()) >= state.max_iterations) pass();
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
  void pass() {
    std::lock_guard<std::mutex> lock(turns_->mutex);
    turns_->turn = 1 - side_;
    turns_->changed.notify_all();
  }
  void awaitTurn() {
    std::unique_lock<std::mutex> lock(turns_->mutex);
    if (!turns_->changed.wait_for(lock, std::chrono::seconds(10),
                                  [this] { return turns_->alone || turns_->turn == side_; })) {
      std::fprintf(stderr, "paced figure: the other side did not pass its turn; going on alone\n");
      turns_->alone = true;
    }
  }

  bool paced_;
  Turns* turns_;
  int side_;
  std::chrono::steady_clock::time_point begun_;
  std::vector<double> times_;
};

// Whether the sides of a paced figure run alone (see the top of this file).
inline bool sidesAlone() { return std::getenv("ZENTIL_BENCH_MARKS") || std::getenv("ZENTIL_BENCH_UNPAIRED"); }

// Each paced repetition's trimmed mean, by benchmark name.
inline std::map<std::string, std::vector<double>>& pacedSamples() {
  static std::map<std::string, std::vector<double>> samples;
  return samples;
}

// A paired figure's ratio: the median and spread of its repetitions' ratios
// (ours and raw of one repetition ran in turns); a median of -1 where the
// sides did not run paired.
inline Figure pairedRatio(const std::string& base) {
  const Figure none{-1, 0};
  if (sidesAlone()) return none;
  auto ours = pacedSamples().find(base + "/ours"), raw = pacedSamples().find(base + "/raw");
  if (ours == pacedSamples().end() || raw == pacedSamples().end() || ours->second.size() != raw->second.size())
    return none;
  std::vector<double> ratios;
  for (std::size_t i = 0; i < ours->second.size(); ++i)
    if (raw->second[i] > 0) ratios.push_back(ours->second[i] / raw->second[i]);
  return ratios.empty() ? none : figureOf(ratios);
}

using Timed = std::function<void(benchmark::State&, Pace&)>;

inline void addAlone(const std::string& name, Timed f) {
  benchmark::RegisterBenchmark(name.c_str(), [f, name](benchmark::State& s) {
    Pace pace(true);
    f(s, pace);
    if (pace.timed() > 0 && !s.error_occurred()) pacedSamples()[name].push_back(pace.trimmedMean());
  })->UseManualTime()->Iterations(PacedOperations)->Repetitions(Repetitions);
}

// NAME/ours and NAME/raw as one paired figure, NAME/paired: thread 0 (the
// main thread, where our runtime lives) runs ours, thread 1 raw.
inline void addPair(const std::string& base, Timed ours, Timed raw) {
  auto turns = std::make_shared<Turns>();
  benchmark::RegisterBenchmark((base + "/paired").c_str(), [ours, raw, base, turns](benchmark::State& s) {
    const int side = s.thread_index();
    if (side == 0) {
      std::lock_guard<std::mutex> lock(turns->mutex);
      turns->turn = 0;
      turns->alone = false;
    }
    Pace pace(true, turns.get(), side);
    (side == 0 ? ours : raw)(s, pace);
    if (pace.timed() > 0 && !s.error_occurred()) {
      static std::mutex samplesMutex;
      std::lock_guard<std::mutex> lock(samplesMutex);
      pacedSamples()[base + (side == 0 ? "/ours" : "/raw")].push_back(pace.trimmedMean());
    }
  })->UseManualTime()->Iterations(PacedOperations)->Repetitions(Repetitions)->Threads(2);
}

// The side of a pair waiting for the other, by the pair's name.
inline std::map<std::string, std::pair<bool, Timed>>& waitingSides() {
  static std::map<std::string, std::pair<bool, Timed>> sides;
  return sides;
}

// NAME/ours or NAME/raw as a paced figure: paired with its other side when
// that is added too (see above), else alone.
inline void addPaced(const std::string& name, Timed f) {
  const std::size_t cut = name.rfind('/');
  const std::string base = name.substr(0, cut), side = name.substr(cut + 1);
  if (sidesAlone() || (side != "ours" && side != "raw")) return addAlone(name, std::move(f));
  auto& waiting = waitingSides();
  auto other = waiting.find(base);
  if (other == waiting.end()) {
    waiting[base] = {side == "ours", std::move(f)};
    return;
  }
  Timed first = std::move(other->second.second);
  const bool firstIsOurs = other->second.first;
  waiting.erase(other);
  if (firstIsOurs == (side == "ours")) {   // the same side twice: not a pair
    addAlone(name, std::move(f));
    addAlone(name, std::move(first));
    return;
  }
  if (firstIsOurs) addPair(base, std::move(first), std::move(f));
  else addPair(base, std::move(f), std::move(first));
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
  // Both sides' threads allocate from the one heap, as a program's main
  // thread does: a second thread would get a fresh arena of its own, and
  // the side on it faster allocations than the main thread's heap gives.
  mallopt(M_ARENA_MAX, 1);
  for (auto& [base, side] : waitingSides()) addAlone(base + (side.first ? "/ours" : "/raw"), std::move(side.second));
  waitingSides().clear();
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
    if (raw == figures.end()) continue;
    printRatio(base, ours, raw->second, pairedRatio(base));
  }
  return figures;
}

}  // namespace zbench
