// What a yielded wait costs the other threads: under the Qt presenter, the
// time from input that wakes a window's thread to that thread's turn, while
// three other threads wait (on a socket that never gets ready, for time, and
// for a condition looked at every 2 ms, as a call to the fax manager does),
// beside the same with no thread waiting. Prints the ratio line and, for both,
// the 99.9th percentile and the worst single latency: with the waits they
// must stay under a millisecond (the worst also holds the machine's own
// scheduling noise, which the raw figure shows as well). The turns are timed
// back to back, so the ratio line is a tight one (NAME/tight), shown but not
// counted in bench/run's worst paced ratio; its goal is the latency's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/ratio_lines.h"
#include "runtime/platform.h"
#include "runtime/qt/application.h"
#include "runtime/threads.h"
#include "runtime/wait.h"

namespace {

using Clock = std::chrono::steady_clock;

int pipeFds[2] = {-1, -1};
bool poke = false;
long turns = 0;
bool withWaits = false;
std::vector<double> latenciesMs[2];   // [with waits]

void responder() {
  for (;;) {
    rt::waitUntil([] { return poke; });
    poke = false;
    ++turns;
  }
}

void socketWaiter() { rt::waitForSocket(pipeFds[0], rt::socket_wait::Readable, rt::NoDeadline); }
void pauser() { rt::pauseFor(std::chrono::hours(1)); }
void conditionWaiter() { rt::waitFor([] { return false; }, rt::NoDeadline, std::chrono::milliseconds(2)); }

void program() {
  rt::start(responder, 25000);
  if (withWaits) {
    rt::start(socketWaiter, 25000);
    rt::start(pauser, 25000);
    rt::start(conditionWaiter, 25000);
  }
  rt::waitUntil([] { return false; });
}

void otherThreadTurn(benchmark::State& state, bool waits) {
  withWaits = waits;
  rt::qt::install();
  rt::beginProgram(program);
  rt::wakeThreads();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  for (auto _ : state) {
    const long before = turns;
    const auto t0 = Clock::now();
    poke = true;
    rt::wakeThreads();
    while (turns == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    latenciesMs[waits ? 1 : 0].push_back(ms);
  }
  rt::resetThreads();
  rt::qt::uninstall();
}

void BM_OtherThreadTurnOurs(benchmark::State& state) { otherThreadTurn(state, true); }
void BM_OtherThreadTurnRaw(benchmark::State& state) { otherThreadTurn(state, false); }
BENCHMARK(BM_OtherThreadTurnOurs)->Name("yielded_wait_other_thread_turn/tight/ours")->MinTime(0.2)->Repetitions(zbench::Repetitions);
BENCHMARK(BM_OtherThreadTurnRaw)->Name("yielded_wait_other_thread_turn/tight/raw")->MinTime(0.2)->Repetitions(zbench::Repetitions);

}  // namespace

int main(int argc, char** argv) {
  rt::initPlatform(argc, argv);
  if (pipe(pipeFds) != 0) return 1;
  zbench::runWithRatioLines(argc, argv);
  auto at = [](std::vector<double> v, double share) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size())))];
  };
  std::printf("yielded_wait_other_thread_turn_p999 ours_ms=%.3f raw_ms=%.3f limit_ms=1\n", at(latenciesMs[1], 0.999),
              at(latenciesMs[0], 0.999));
  std::printf("yielded_wait_other_thread_turn_worst ours_ms=%.3f raw_ms=%.3f\n", at(latenciesMs[1], 1.0),
              at(latenciesMs[0], 1.0));
  return 0;
}
