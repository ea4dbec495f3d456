// FaxQueue: the recipients of one fax run, in the order they were chosen, the
// same customer as often as chosen. The recipient chooser appends to it; the
// fax run reads it by position and empties it when it ends.
//
// Each runtime thread has a queue of its own: the chooser runs on the fax
// run's thread, so a run only ever sees the recipients chosen in it, whatever
// another thread does meanwhile.
#pragma once
#include "data/data.h"
#include "runtime/queue.h"

struct FaxQueueEntry {
  Str<35> Company;
  Str<30> Contact;
  Decimal<6> Fax;
};

using RecipientQueue = rt::Queue<FaxQueueEntry>;

// The calling runtime thread's queue.
RecipientQueue& FaxQueue();
