// The current error of each runtime thread: what its last file, queue,
// text-file or conversation operation reported. Thread 0 stands for code that
// runs outside any runtime thread (start-up, tools, tests).
#include "runtime/status.h"

#include <ostream>
#include <unordered_map>

#include "runtime/threads.h"

namespace rt {

std::string* StatusText::made(std::string text) { return new std::string(std::move(text)); }
void StatusText::drop(std::string* text) { delete text; }
const std::string& StatusText::none() {
  static const std::string& empty = *new std::string;   // never destroyed: texts outlive exit order
  return empty;
}
std::ostream& operator<<(std::ostream& out, const StatusText& t) { return out << t.str(); }

namespace {

// Success: no code and no text.
bool clear(const Status& s) { return detail::isSuccess(s); }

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
      auto it = all.byThread.find(ended);
      if (it == all.byThread.end()) return;
      if (!clear(it->second)) --detail::hot.errorsNotClear;
      all.byThread.erase(it);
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

void detail::storeLastError(const Status& s) {
  Status& c = current();
  const bool was = clear(c), now = clear(s);
  if (was && now) return;
  c = s;
  detail::hot.errorsNotClear += (was ? 1 : 0) - (now ? 1 : 0);
}

}  // namespace rt
