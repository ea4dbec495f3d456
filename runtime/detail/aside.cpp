// Blocking library calls on an OS thread of their own: the runtime thread
// waits for an eventfd that the call's thread writes when it is done.
#include "runtime/detail/aside.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <memory>
#include <thread>

#include "runtime/threads.h"
#include "runtime/wait.h"

namespace rt::detail {
namespace {

// Shared by the waiting thread and the call's thread; the last to let go of
// it closes the descriptor, so a discarded waiter never leaves the call writing
// to a descriptor some later open has been given.
struct Errand {
  explicit Errand(std::function<void()> c) : call(std::move(c)), done(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Errand() {
    if (done >= 0) ::close(done);
  }
  Errand(const Errand&) = delete;
  Errand& operator=(const Errand&) = delete;
  std::function<void()> call;
  int done;
};

}  // namespace

void runAside(std::function<void()> call) {
  if (currentThread() == 0) {
    call();
    return;
  }
  auto errand = std::make_shared<Errand>(std::move(call));
  if (errand->done < 0) {   // nothing to wait on: the call blocks, as it would have
    errand->call();
    return;
  }
  std::thread worker;
  try {
    worker = std::thread([errand] {
      errand->call();
      const std::uint64_t one = 1;
      while (::write(errand->done, &one, sizeof one) < 0 && errno == EINTR) {}
    });
  } catch (const std::system_error&) {   // no OS thread to be had: the call blocks here
    errand->call();
    return;
  }
  // Unwound while waiting (the thread discarded), the call goes on by itself.
  struct Detach {
    std::thread& t;
    ~Detach() {
      if (t.joinable()) t.detach();
    }
  } detach{worker};
  for (;;) {
    waitForSocket(errand->done, socket_wait::Readable, NoDeadline);
    std::uint64_t count = 0;
    if (::read(errand->done, &count, sizeof count) == sizeof count) break;
  }
  worker.join();
}

}  // namespace rt::detail
