// Runtime threads: cooperative fibers on the one OS thread. A thread runs until
// it waits (for its window's next event, for a dialog to be answered, or in a
// yielded wait of runtime/wait.h: time, a socket, another program's answer);
// only then does another thread run. Code between two waits is never
// interleaved.
#pragma once
#include <functional>

#include "runtime/hot_state.h"

namespace rt {

using Procedure = void (*)();
using ThreadId = int;

// Starts `procedure` on a new runtime thread and returns at once; the new thread
// first runs at the next turn. `stackBytes` is kept as asked; the real stack is
// large enough for C++ and Qt.
ThreadId start(Procedure procedure, int stackBytes);

namespace detail {
void wakePresenter();
}
// The runtime thread running now (0 outside any thread).
inline ThreadId currentThread() { return detail::hot.runningThread; }
int requestedStackBytes(ThreadId thread);
bool threadAlive(ThreadId thread);
int threadCount();

// Gives up the turn until `ready(condition)` holds. Only runtime services call
// this; outside a runtime thread it returns at once (runtime/wait.h blocks
// there). The condition lives on the waiting thread's stack meanwhile, so the
// scheduler asks it with one plain call.
using ReadyTest = bool (*)(const void* condition);
void waitUntil(ReadyTest ready, const void* condition);
// The same for any callable `ready()`.
template <class Ready>
void waitUntil(const Ready& ready) {
  waitUntil([](const void* condition) { return (*static_cast<const Ready*>(condition))(); }, &ready);
}

// Called by the runtime when something a thread waits for may have happened.
// The presenter is told only from outside the threads: inside one, the run
// under way looks at every thread again once its turn ends.
inline void wakeThreads() {
  if (detail::hot.runningThread == 0) detail::wakePresenter();
}

// Runs every thread that can run, until all of them wait. Returns false when
// nothing ran. Presenters and the test driver call it.
bool runThreads();

// Starts `main` as the program's first thread. When it returns, the program
// ends with exit code 0. The presenter (or the test driver) then drives
// runThreads() until programEnded().
void beginProgram(Procedure main);

// Ends the program with `exitCode`: no thread runs again. Called on a runtime
// thread it does not return.
void endProgram(int exitCode);
inline bool programEnded() { return detail::hot.programHasEnded; }
int exitCode();

// Discards every thread and ends the program's state, so a new one can begin
// (tests; the end of a run).
void resetThreads();

// Registers a function to run when a runtime thread ends (used by services that
// keep per-thread state).
void onThreadEnd(std::function<void(ThreadId)> cleanup);

// Registers a function to run whenever a runtime thread's turn ends (it waits,
// or it ends) and when the threads are discarded: services that hold something
// for one stretch of a thread's work, and never while others run, let it go there.
using TurnEndHook = void (*)();
void onTurnEnd(TurnEndHook hook);
// The same, run by the thread itself as the last thing of its turn, on its own
// stack (which the turn's work has just touched, so the hook's calls touch
// little more), and when the threads are discarded. Only for work that never
// waits: ending reads held through the turn.
void onTurnEndInThread(TurnEndHook hook);

}  // namespace rt
