// The recipient queues, one per runtime thread, dropped when the thread ends.
#include "fax/fax_queue.h"

#include <map>
#include <string>

#include "runtime/threads.h"

rt::Status RecipientQueue::add(const FaxQueueEntry& entry) {
  entries_.push_back(entry);
  return rt::report(rt::Status::success());
}

rt::Status RecipientQueue::get(int position, FaxQueueEntry& entry) const {
  if (position < 1 || position > count())
    return rt::report(rt::Status::failure(rt::err::BadPosition,
                                          "No entry " + std::to_string(position) + " in the queue"));
  entry = entries_[static_cast<std::size_t>(position - 1)];
  return rt::report(rt::Status::success());
}

void RecipientQueue::free() { entries_.clear(); }

RecipientQueue& FaxQueue() {
  static std::map<rt::ThreadId, RecipientQueue> queues;
  static const bool dropsEndedThreads = [] {
    rt::onThreadEnd([](rt::ThreadId thread) { queues.erase(thread); });
    return true;
  }();
  (void)dropsEndedThreads;
  return queues[rt::currentThread()];
}
