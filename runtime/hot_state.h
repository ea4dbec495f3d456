// What the runtime reads at every key and every turn of its threads, kept in
// one cache line of its own: the running thread, whether the program has
// ended, how many threads' current error is not success, the key last
// pressed, the presenter, the SQLite files reading through the turn, and
// where the scheduler and the waits in progress live. Each a variable of its
// own file (and a guard for each function's static), these were as many
// lines as fields.
#pragma once

namespace rt {

class Presenter;

namespace detail {

struct Scheduler;
struct WaitList;
class SqliteEngine;

struct alignas(64) HotState {
  int runningThread = 0;          // the ThreadId running now; 0 outside any thread
  int errorsNotClear = 0;         // threads whose current error is not success
  int lastKey = 0;                // the key code of the window's last event
  bool programHasEnded = false;
  bool sqliteTurnEndHooked = false;  // the SQLite store's turn end is registered
  Presenter* presenter = nullptr; // none set: the null presenter
  // The files whose stretch of reads is under way, the latest first, linked
  // through the files themselves.
  SqliteEngine* readingFiles = nullptr;
  // Each made at its first use, as a function's own static (so each goes at
  // exit when it went before), and found here after that.
  Scheduler* scheduler = nullptr;
  WaitList* waits = nullptr;
};
static_assert(sizeof(HotState) == 64);

inline constinit HotState hot;

}  // namespace detail
}  // namespace rt
