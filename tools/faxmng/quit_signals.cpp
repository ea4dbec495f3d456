// SIGTERM and SIGINT write one byte to a socket; the event loop reads it and quits.
#include "quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Carries a signal out of its handler into the Qt event loop: onSignal writes to end 0, and the
// notifier watching end 1 quits the application. The pair is global because a handler is passed no
// data of its own.
int signalSocket[2] = {-1, -1};

void onSignal(int) {
  char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(signalSocket[0], &byte, 1);
}

}  // namespace

bool quitOnTerminationSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSocket) != 0) return false;
  auto* notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(),
                   &QCoreApplication::quit);
  // Installed last, so the handler finds the socket pair already made.
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  return true;
}
