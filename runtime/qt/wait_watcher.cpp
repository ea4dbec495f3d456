// Socket notifiers and a timer for the threads' yielded waits.
#include "runtime/qt/wait_watcher.h"

#include <algorithm>
#include <chrono>

#include "runtime/wait.h"

namespace rt::qt {

WaitWatcher::WaitWatcher(std::function<void()> wake) : wake_(std::move(wake)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { wake_(); });
}

WaitWatcher::~WaitWatcher() { stop(); }

void WaitWatcher::watchWanted() {
  for (auto it = notifiers_.begin(); it != notifiers_.end();) {
    if (std::binary_search(wanted_.begin(), wanted_.end(), it->first)) {
      ++it;
      continue;
    }
    // The socket may be closed by now: the notifier stops before it goes.
    it->second->setEnabled(false);
    it->second->deleteLater();
    it = notifiers_.erase(it);
  }
  for (const Key& k : wanted_) {
    if (notifiers_.count(k)) continue;
    auto* n = new QSocketNotifier(k.first, k.second, &context_);
    QObject::connect(n, &QSocketNotifier::activated, &context_, [this] { wake_(); });
    notifiers_[k] = n;
  }
}

void WaitWatcher::arm() {
  waitingSockets(sockets_);
  wanted_.clear();
  for (const WaitingSocket& s : sockets_) {
    if (s.events & socket_wait::Readable) wanted_.push_back({s.fd, QSocketNotifier::Read});
    if (s.events & socket_wait::Writable) wanted_.push_back({s.fd, QSocketNotifier::Write});
  }
  std::sort(wanted_.begin(), wanted_.end());
  wanted_.erase(std::unique(wanted_.begin(), wanted_.end()), wanted_.end());
  // Most turns wait on the sockets the last one did.
  const bool same = wanted_.size() == notifiers_.size() &&
                    std::equal(wanted_.begin(), wanted_.end(), notifiers_.begin(),
                               [](const Key& k, const auto& entry) { return k == entry.first; });
  if (!same) watchWanted();
  const WaitClock::time_point next = nextWaitTime();
  if (next == NoDeadline) {
    timer_.stop();
    return;
  }
  // Most turns leave the earliest wait where it was: restarting the timer
  // would take it out of the event loop and put it back for nothing.
  if (timer_.isActive() && next == armedFor_) return;
  armedFor_ = next;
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
