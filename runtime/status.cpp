// The current error of each runtime thread: what its last file, queue,
// text-file or conversation operation reported. Thread 0 stands for code that
// runs outside any runtime thread (start-up, tools, tests).
#include "runtime/status.h"

#include <unordered_map>

#include "runtime/threads.h"

namespace rt {
namespace {

struct ThreadErrors {
  std::unordered_map<ThreadId, Status> byThread;
  ThreadId lastId = -1;
  Status* last = nullptr;
  bool cleanupRegistered = false;
};

ThreadErrors& errors() {
  static ThreadErrors e;
  return e;
}

Status& current() {
  ThreadErrors& e = errors();
  ThreadId id = currentThread();
  if (id == e.lastId && e.last) return *e.last;
  if (!e.cleanupRegistered) {
    e.cleanupRegistered = true;
    onThreadEnd([](ThreadId ended) {
      ThreadErrors& all = errors();
      if (ended == 0) return;
      all.byThread.erase(ended);
      all.lastId = -1;
      all.last = nullptr;
    });
  }
  e.lastId = id;
  e.last = &e.byThread[id];   // references into an unordered_map stay valid
  return *e.last;
}

}  // namespace

const Status& lastError() { return current(); }

void setLastError(const Status& s) {
  Status& c = current();
  // Most operations succeed after one that succeeded: nothing to write then.
  auto clear = [](const Status& x) {
    return x.code == err::None && x.driverCode == 0 && x.text.empty() && x.driverText.empty();
  };
  if (clear(s) && clear(c)) return;
  c.code = s.code;
  c.text.assign(s.text);
  c.driverCode = s.driverCode;
  c.driverText.assign(s.driverText);
}

const Status& report(const Status& s) {
  setLastError(s);
  return s;
}

}  // namespace rt
