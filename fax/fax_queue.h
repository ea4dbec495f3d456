// FaxQueue: the recipients of one fax run, in the order they were chosen, the
// same customer as often as chosen. The recipient chooser appends to it; the
// fax run reads it by position and empties it when it ends.
//
// Each runtime thread has a queue of its own: the chooser runs on the fax
// run's thread, so a run only ever sees the recipients chosen in it, whatever
// another thread does meanwhile.
#pragma once
#include <vector>

#include "app/data.h"
#include "runtime/status.h"

struct FaxQueueEntry {
  Str<35> Company;
  Str<30> Contact;
  Decimal<6> Fax;
};

class RecipientQueue {
 public:
  // Each operation leaves its status as the thread's current error.
  rt::Status add(const FaxQueueEntry& entry);                 // at the end
  rt::Status get(int position, FaxQueueEntry& entry) const;   // 1..count(); 30 when there is none
  int count() const { return static_cast<int>(entries_.size()); }
  void free();                                                // empties the queue

  // Entry `position` (1..count()) as it is stored, for a list that shows it.
  FaxQueueEntry& at(int position) { return entries_[static_cast<std::size_t>(position - 1)]; }

 private:
  std::vector<FaxQueueEntry> entries_;
};

// The calling runtime thread's queue.
RecipientQueue& FaxQueue();
