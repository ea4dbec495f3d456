// Socket notifiers and a timer for the threads' yielded waits.
#include "runtime/qt/wait_watcher.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "runtime/wait.h"

namespace rt::qt {

WaitWatcher::WaitWatcher(std::function<void()> wake) : wake_(std::move(wake)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { wake_(); });
}

WaitWatcher::~WaitWatcher() { stop(); }

void WaitWatcher::arm() {
  using Key = std::pair<int, QSocketNotifier::Type>;
  std::set<Key> wanted;
  for (const WaitingSocket& s : waitingSockets()) {
    if (s.events & socket_wait::Readable) wanted.insert({s.fd, QSocketNotifier::Read});
    if (s.events & socket_wait::Writable) wanted.insert({s.fd, QSocketNotifier::Write});
  }
  for (auto it = notifiers_.begin(); it != notifiers_.end();) {
    if (wanted.count(it->first)) {
      ++it;
      continue;
    }
    // The socket may be closed by now: the notifier stops before it goes.
    it->second->setEnabled(false);
    it->second->deleteLater();
    it = notifiers_.erase(it);
  }
  for (const Key& k : wanted) {
    if (notifiers_.count(k)) continue;
    auto* n = new QSocketNotifier(k.first, k.second, &context_);
    QObject::connect(n, &QSocketNotifier::activated, &context_, [this] { wake_(); });
    notifiers_[k] = n;
  }
  const WaitClock::time_point next = nextWaitTime();
  if (next == NoDeadline) {
    timer_.stop();
    return;
  }
  auto left = std::chrono::ceil<std::chrono::milliseconds>(next - WaitClock::now()).count();
  timer_.start(static_cast<int>(std::clamp<long long>(left, 0, 1 << 30)));
}

void WaitWatcher::stop() {
  timer_.stop();
  for (auto& [key, n] : notifiers_) {
    n->setEnabled(false);
    delete n;
  }
  notifiers_.clear();
}

}  // namespace rt::qt
