// The recipient queues, one per runtime thread, dropped when the thread ends.
#include "fax/fax_queue.h"

#include <map>

#include "runtime/threads.h"

RecipientQueue& FaxQueue() {
  static std::map<rt::ThreadId, RecipientQueue> queues;
  static const bool dropsEndedThreads = [] {
    rt::onThreadEnd([](rt::ThreadId thread) { queues.erase(thread); });
    return true;
  }();
  (void)dropsEndedThreads;
  return queues[rt::currentThread()];
}
