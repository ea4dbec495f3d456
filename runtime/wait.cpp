// Yielded waits: each wait in progress is an entry on its thread's stack,
// listed while the thread waits, so whoever runs the threads knows which
// sockets to watch and when to look again.
#include "runtime/wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "runtime/hot_state.h"
#include "runtime/threads.h"

namespace rt {
namespace {

struct Entry {
  ThreadId thread = 0;
  int fd = -1;
  int events = 0;
  WaitClock::time_point deadline = NoDeadline;
  WaitClock::time_point lookAgain = NoDeadline;   // the next time the wait may be over by itself
};

}  // namespace

struct detail::WaitList {
  std::vector<Entry*> all;
};

namespace {

[[gnu::noinline]] std::vector<Entry*>& madeEntries() {
  static detail::WaitList list;
  detail::hot.waits = &list;
  return list.all;
}

std::vector<Entry*>& entries() {
  if (detail::WaitList* list = detail::hot.waits) [[likely]] return list->all;
  return madeEntries();
}

// Listed while it lives: a thread discarded in its wait unwinds through here.
class Listed {
 public:
  explicit Listed(Entry& e) : e_(e) { entries().push_back(&e_); }
  ~Listed() {
    auto& all = entries();
    all.erase(std::remove(all.begin(), all.end(), &e_), all.end());
  }
  Listed(const Listed&) = delete;
  Listed& operator=(const Listed&) = delete;

 private:
  Entry& e_;
};

short pollEvents(int events) {
  return static_cast<short>(((events & socket_wait::Readable) ? POLLIN : 0) |
                            ((events & socket_wait::Writable) ? POLLOUT : 0));
}

// Milliseconds for poll(), rounded up so that a wait never wakes before its time.
int pollTimeout(WaitClock::time_point until) {
  if (until == NoDeadline) return -1;
  auto left = until - WaitClock::now();
  if (left <= WaitClock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<long long>(ms, 1 << 30));
}

// poll() that goes on after a signal, until `until` at the latest.
int pollFor(pollfd* fds, nfds_t count, WaitClock::time_point until) {
  for (;;) {
    int n = ::poll(fds, count, pollTimeout(until));
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool socketReady(int fd, int events) {
  pollfd p{fd, pollEvents(events), 0};
  return ::poll(&p, 1, 0) > 0;   // POLLERR, POLLHUP and POLLNVAL count too
}

}  // namespace

Waited waitForSocket(int fd, int events, WaitClock::time_point deadline) {
  if (fd < 0) return Waited::Ready;   // no socket (a connection gone): nothing to wait for
  if (currentThread() == 0) {
    pollfd p{fd, pollEvents(events), 0};
    return pollFor(&p, 1, deadline) > 0 ? Waited::Ready : Waited::TimedOut;
  }
  Entry e{currentThread(), fd, events, deadline, deadline};
  Listed listed(e);
  Waited how = Waited::Ready;
  waitUntil([&] {
    if (socketReady(fd, events)) return how = Waited::Ready, true;
    if (WaitClock::now() >= deadline) return how = Waited::TimedOut, true;
    return false;
  });
  return how;
}

void pauseFor(std::chrono::milliseconds duration) {
  const auto until = WaitClock::now() + duration;
  if (currentThread() == 0) {
    std::this_thread::sleep_until(until);
    return;
  }
  Entry e{currentThread(), -1, 0, until, until};
  Listed listed(e);
  waitUntil([&] { return WaitClock::now() >= until; });
}

Waited waitFor(const std::function<bool()>& ready, WaitClock::time_point deadline,
               std::chrono::milliseconds recheck) {
  if (recheck < std::chrono::milliseconds(1)) recheck = std::chrono::milliseconds(1);
  if (currentThread() == 0) {
    for (;;) {
      if (ready()) return Waited::Ready;
      auto now = WaitClock::now();
      if (now >= deadline) return Waited::TimedOut;
      std::this_thread::sleep_until(std::min(deadline, now + recheck));
    }
  }
  Entry e{currentThread(), -1, 0, deadline, std::min(deadline, WaitClock::now() + recheck)};
  Listed listed(e);
  Waited how = Waited::Ready;
  waitUntil([&] {
    if (ready()) return how = Waited::Ready, true;
    auto now = WaitClock::now();
    if (now >= deadline) return how = Waited::TimedOut, true;
    // Looked at earlier on another thread's turn: the next timed look stays
    // where it was, so whoever serves the waits need not move its timer.
    if (now >= e.lookAgain) e.lookAgain = std::min(deadline, now + recheck);
    return false;
  });
  return how;
}

bool anyWaits() { return !entries().empty(); }

[[gnu::hot]] bool anyWaitsBesides(int held) {
  for (const Entry* e : entries())
    if (held == 0 || e->thread != held) return true;
  return false;
}

void waitingSockets(std::vector<WaitingSocket>& out) {
  out.clear();
  for (const Entry* e : entries())
    if (e->fd >= 0) out.push_back({e->fd, e->events});
}

std::vector<WaitingSocket> waitingSockets() {
  std::vector<WaitingSocket> out;
  waitingSockets(out);
  return out;
}

WaitClock::time_point nextWaitTime() {
  WaitClock::time_point next = NoDeadline;
  for (const Entry* e : entries()) next = std::min(next, e->lookAgain);
  return next;
}

void serveWaits(WaitClock::time_point limit) {
  std::vector<pollfd> fds;
  for (const Entry* e : entries())
    if (e->fd >= 0) fds.push_back({e->fd, pollEvents(e->events), 0});
  WaitClock::time_point until = std::min(limit, nextWaitTime());
  if (fds.empty()) {
    if (until != NoDeadline) std::this_thread::sleep_until(until);
    return;
  }
  pollFor(fds.data(), fds.size(), until);
}

}  // namespace rt
