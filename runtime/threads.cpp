// The fiber scheduler behind runtime threads: each thread is a Boost.Context
// fiber; the scheduler resumes every thread whose wait is over, one at a time,
// until all of them wait again. Stacks of finished threads are kept for the
// next ones.
#include "runtime/threads.h"

#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace rt {

void notifyPresenterWake();   // the presenter's wake(), in window.cpp

namespace {

namespace ctx = boost::context;

// The real stack of a runtime thread, whatever was asked: C++ and Qt need room.
constexpr std::size_t RealStackBytes = 1024 * 1024;

// Stacks of finished threads, kept for the threads started later: a new
// protected stack costs a map, a protect and an unmap, and page faults as it
// is first used, which is more than a short procedure such as opening a
// browse takes. Each stays protected by its guard page. A few are kept; the
// rest go back to the system.
class StackPool {
 public:
  static constexpr std::size_t Kept = 8;
  StackPool() { free_.reserve(Kept); }
  ~StackPool() {
    for (ctx::stack_context& s : free_) ctx::protected_fixedsize_stack(RealStackBytes).deallocate(s);
  }
  StackPool(const StackPool&) = delete;
  StackPool& operator=(const StackPool&) = delete;

  ctx::stack_context take() {
    if (free_.empty()) return ctx::protected_fixedsize_stack(RealStackBytes).allocate();
    ctx::stack_context s = free_.back();
    free_.pop_back();
    return s;
  }
  void give(ctx::stack_context& s) noexcept {
    if (free_.size() < Kept)
      free_.push_back(s);   // within the reserved room: never allocates
    else
      ctx::protected_fixedsize_stack(RealStackBytes).deallocate(s);
  }

 private:
  std::vector<ctx::stack_context> free_;
};

struct Thread {
  ThreadId id = 0;
  int requested = 0;
  Procedure procedure = nullptr;
  ctx::fiber fiber;        // the thread itself, while suspended
  ctx::fiber scheduler;    // where to go when the thread waits
  ReadyTest ready = nullptr;        // what it waits for; none = runnable
  const void* condition = nullptr;  // what ready() is asked about
  bool started = false;
  bool finished = false;
};

}  // namespace

// On its own lines, what every turn reads first.
struct alignas(64) detail::Scheduler {
  Scheduler() { spare.reserve(StackPool::Kept); }
  std::vector<std::unique_ptr<Thread>> threads;
  std::vector<TurnEndHook> turnEndsInThread;
  Thread* running = nullptr;
  bool inRun = false;
  bool anyFinished = false;      // a finished thread waits to be removed
  std::vector<TurnEndHook> turnEnds;
  StackPool stacks;   // it outlives the threads whose stacks come back to it
  // Records of finished threads, kept for the threads started later as their
  // stacks are.
  std::vector<std::unique_ptr<Thread>> spare;
  ThreadId nextId = 1;
  ThreadId mainThread = 0;
  int exitCode = 0;
  std::vector<std::function<void(ThreadId)>> cleanups;
  ~Scheduler() {
    // The threads' stacks go back to the pool before it goes, as they did
    // when the pool came first.
    spare.clear();
    threads.clear();
  }
};

namespace {

using detail::Scheduler;

// Made at its first use, as a function's own static, so that it goes at exit
// before what was made before it; found after that through the hot line.
[[gnu::noinline]] Scheduler& madeScheduler() {
  static Scheduler s;
  detail::hot.scheduler = &s;
  return s;
}

Scheduler& sched() {
  if (Scheduler* s = detail::hot.scheduler) [[likely]] return *s;
  return madeScheduler();
}

// The stack allocator of every thread's fiber: stacks come from the pool.
struct PooledStack {
  ctx::stack_context allocate() { return sched().stacks.take(); }
  void deallocate(ctx::stack_context& s) noexcept { sched().stacks.give(s); }
};

Thread* find(ThreadId id) {
  for (auto& t : sched().threads)
    if (t->id == id) return t.get();
  return nullptr;
}

void endTurnInThread() {
  for (TurnEndHook hook : sched().turnEndsInThread) hook();
}

// Switches from the running thread back to the scheduler, its turn ended.
[[gnu::hot]] void suspend() {
  endTurnInThread();
  Thread* self = sched().running;
  self->scheduler = std::move(self->scheduler).resume();
}

bool always(const void*) { return true; }
bool never(const void*) { return false; }

void finish(Thread& t) {
  t.finished = true;
  sched().anyFinished = true;
  for (auto& cleanup : sched().cleanups) cleanup(t.id);
  if (t.id == sched().mainThread && !detail::hot.programHasEnded) {
    detail::hot.programHasEnded = true;
    sched().exitCode = 0;
  }
}

// A thread's first turn makes its fiber, once.
[[gnu::cold, gnu::noinline]] void makeFiber(Thread& t) {
  t.started = true;
  t.fiber = ctx::fiber(std::allocator_arg, PooledStack(),
                       [&t](ctx::fiber&& caller) {
                         t.scheduler = std::move(caller);
                         t.procedure();
                         finish(t);
                         endTurnInThread();
                         return std::move(t.scheduler);
                       });
}

void resume(Scheduler& s, Thread& t) {
  s.running = &t;
  detail::hot.runningThread = t.id;
  if (!t.started) [[unlikely]]
    makeFiber(t);
  t.fiber = std::move(t.fiber).resume();
  s.running = nullptr;
  detail::hot.runningThread = 0;
}

[[gnu::cold, gnu::noinline]] void removeFinished(Scheduler& s) {
  s.anyFinished = false;
  // The threads left keep their order; a finished one's record is kept while
  // there is room.
  auto& v = s.threads;
  std::size_t left = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i]->finished) {
      if (left != i) v[left] = std::move(v[i]);
      ++left;
    } else if (s.spare.size() < StackPool::Kept) {
      s.spare.push_back(std::move(v[i]));
    }
  }
  v.resize(left);
}

}  // namespace

ThreadId start(Procedure procedure, int stackBytes) {
  std::unique_ptr<Thread> t;
  if (sched().spare.empty()) {
    t = std::make_unique<Thread>();
  } else {
    t = std::move(sched().spare.back());
    sched().spare.pop_back();
    *t = Thread{};
  }
  t->id = sched().nextId++;
  t->requested = stackBytes;
  t->procedure = procedure;
  ThreadId id = t->id;
  sched().threads.push_back(std::move(t));
  wakeThreads();
  return id;
}

int requestedStackBytes(ThreadId thread) {
  Thread* t = find(thread);
  return t ? t->requested : 0;
}

bool threadAlive(ThreadId thread) {
  Thread* t = find(thread);
  return t && !t->finished;
}

int threadCount() {
  int n = 0;
  for (auto& t : sched().threads) n += t->finished ? 0 : 1;
  return n;
}

[[gnu::hot]] void waitUntil(ReadyTest ready, const void* condition) {
  Thread* self = sched().running;
  if (!self) return;  // outside any thread nothing can wait
  // Even a wait that is already over gives the others a turn first.
  self->ready = ready(condition) ? always : ready;
  self->condition = condition;
  suspend();
  self->ready = nullptr;
  self->condition = nullptr;
}

void detail::wakePresenter() { notifyPresenterWake(); }

[[gnu::hot]] bool runThreads() {
  Scheduler& s = sched();
  if (s.inRun || s.running) return false;
  s.inRun = true;
  bool ranAny = false;
  bool progress = true;
  while (progress && !detail::hot.programHasEnded) {
    progress = false;
    // Threads started during this round (added at the end) run in a later
    // round; none is removed before the round ends.
    const std::size_t inRound = s.threads.size();
    for (std::size_t i = 0; i < inRound && i < s.threads.size() && !detail::hot.programHasEnded; ++i) {
      Thread& t = *s.threads[i];
      if (t.finished) continue;
      // A thread not started yet waits for nothing.
      if (t.ready && !t.ready(t.condition)) continue;
      resume(s, t);
      for (TurnEndHook hook : s.turnEnds) hook();
      progress = ranAny = true;
    }
    if (s.anyFinished) [[unlikely]]
      removeFinished(s);
  }
  s.inRun = false;
  return ranAny;
}

void beginProgram(Procedure main) {
  resetThreads();
  sched().mainThread = start(main, 25000);
}

void endProgram(int exitCode) {
  Scheduler& s = sched();
  if (!detail::hot.programHasEnded) {
    detail::hot.programHasEnded = true;
    s.exitCode = exitCode;
  }
  if (s.running) {
    // No thread runs again: this one waits for ever.
    Thread* self = s.running;
    self->ready = never;
    suspend();
  }
}

int exitCode() { return sched().exitCode; }

void resetThreads() {
  Scheduler& s = sched();
  // Destroying a suspended fiber unwinds its stack.
  std::vector<std::unique_ptr<Thread>> old;
  old.swap(s.threads);
  for (auto& t : old)
    if (!t->finished)
      for (auto& cleanup : s.cleanups) cleanup(t->id);
  old.clear();
  s.anyFinished = false;
  for (TurnEndHook hook : s.turnEndsInThread) hook();
  for (TurnEndHook hook : s.turnEnds) hook();
  s.running = nullptr;
  detail::hot.runningThread = 0;
  detail::hot.programHasEnded = false;
  s.exitCode = 0;
  s.mainThread = 0;
}

void onThreadEnd(std::function<void(ThreadId)> cleanup) { sched().cleanups.push_back(std::move(cleanup)); }

void onTurnEnd(TurnEndHook hook) { sched().turnEnds.push_back(hook); }
void onTurnEndInThread(TurnEndHook hook) { sched().turnEndsInThread.push_back(hook); }

}  // namespace rt
