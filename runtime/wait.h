// Waiting without holding up the other runtime threads. A runtime thread that
// waits for time to pass, for a socket to become ready or for another program
// to answer gives up its turn; every other thread and the presenter go on, and
// the thread runs again once its wait is over. This is the only way the
// runtime waits: nothing below the procedures sleeps or blocks in a call.
//
// Who serves the waits: the Qt presenter watches the sockets and times from
// Qt's event loop (waitsChanged); the headless driver polls them whenever
// every thread waits (serveWaits).
//
// Outside a runtime thread (the program's start before MAIN runs, tools,
// benchmarks and tests that use the runtime directly) there is nobody to give
// the turn to: the same calls then block the OS thread for at most the same
// time, with poll() or a sleep, and end the same way.
#pragma once
#include <chrono>
#include <functional>
#include <vector>

namespace rt {

using WaitClock = std::chrono::steady_clock;
constexpr WaitClock::time_point NoDeadline = WaitClock::time_point::max();

// What a socket wait waits for (may be combined).
namespace socket_wait {
constexpr int Readable = 1;
constexpr int Writable = 2;
}  // namespace socket_wait

// How a wait ended.
enum class Waited { Ready, TimedOut };

// Until `fd` is ready for `events` (socket_wait flags), or `deadline` passes.
// A socket in error or hung up counts as ready, and so does no socket (fd
// below 0): the caller's next read or write tells what happened.
Waited waitForSocket(int fd, int events, WaitClock::time_point deadline);

// Until `duration` has passed.
void pauseFor(std::chrono::milliseconds duration);

// Until `ready()` holds or `deadline` passes. `ready` is looked at whenever the
// threads run, and at least every `recheck` while nothing else happens, so it
// may watch something outside the runtime (a reply another OS thread takes in).
Waited waitFor(const std::function<bool()>& ready, WaitClock::time_point deadline,
               std::chrono::milliseconds recheck);

// For presenters and drivers: what the waiting threads wait on.
struct WaitingSocket {
  int fd;
  int events;
};
bool anyWaits();
// Whether a thread other than `held` is in a yielded wait (0: any thread).
bool anyWaitsBesides(int held);
std::vector<WaitingSocket> waitingSockets();
void waitingSockets(std::vector<WaitingSocket>& out);   // the same into a list kept by the caller
// The earliest time at which a wait may be over without any socket; NoDeadline
// when every wait is for a socket without a deadline.
WaitClock::time_point nextWaitTime();
// Blocks the OS thread until a waited-for socket is ready or nextWaitTime()
// comes, but no longer than `limit`. Only for when no runtime thread can run.
void serveWaits(WaitClock::time_point limit = NoDeadline);

}  // namespace rt
