// Serves the runtime threads' yielded waits from Qt's event loop: a socket
// notifier for each socket a thread waits on and one timer for the earliest
// time a wait may be over. When either fires, the threads get a turn.
#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <utility>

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
  std::function<void()> wake_;
  QObject context_;
  QTimer timer_;
  std::map<std::pair<int, QSocketNotifier::Type>, QSocketNotifier*> notifiers_;
};

}  // namespace rt::qt
