// Serves the runtime threads' yielded waits from Qt's event loop: a socket
// notifier for each socket a thread waits on and one timer for the earliest
// time a wait may be over. When either fires, the threads get a turn.
#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/wait.h"

namespace rt::qt {

class WaitWatcher {
 public:
  explicit WaitWatcher(std::function<void()> wake);
  ~WaitWatcher();
  WaitWatcher(const WaitWatcher&) = delete;
  WaitWatcher& operator=(const WaitWatcher&) = delete;

  // Watches what the threads wait on now; called after each turn.
  void arm();
  // Watches nothing more.
  void stop();

 private:
  using Key = std::pair<int, QSocketNotifier::Type>;
  void watchWanted();   // notifiers for the wanted sockets, no others

  std::function<void()> wake_;
  QObject context_;
  QTimer timer_;
  WaitClock::time_point armedFor_{};   // the wait the running timer is for
  std::map<Key, QSocketNotifier*> notifiers_;
  std::vector<WaitingSocket> sockets_;   // kept between turns, as is wanted_, so a turn allocates nothing
  std::vector<Key> wanted_;
};

}  // namespace rt::qt
