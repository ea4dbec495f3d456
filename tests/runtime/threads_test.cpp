// Runtime threads: start returns at once, threads take turns only where they
// wait, the requested stack size is kept, every live thread has a stack of its
// own, and the program ends with its first thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/dialog.h"
#include "runtime/headless/driver.h"
#include "runtime/status.h"
#include "runtime/threads.h"

namespace {

std::string trace;
bool gate = false;

void worker() {
  trace += "w1";
  rt::waitUntil([] { return gate; });
  trace += "w2";
}

void starter() {
  trace += "s1";
  rt::start(worker, 25000);
  trace += "s2";   // start returned at once: the worker has not run yet
  rt::waitUntil([] { return false; });
}

TEST(Threads, StartReturnsAtOnceAndThreadsTakeTurnsAtWaits) {
  trace.clear();
  gate = false;
  rt::headless::Driver ui;
  ui.start(starter);
  EXPECT_EQ(trace, "s1s2w1");
  EXPECT_EQ(rt::threadCount(), 2);
  gate = true;
  rt::wakeThreads();
  ui.settle();
  EXPECT_EQ(trace, "s1s2w1w2");
  EXPECT_EQ(rt::threadCount(), 1);   // the worker ended
}

rt::ThreadId seen = 0;
void recordStack() {
  seen = rt::currentThread();
  // Deep enough to need far more than the 25000 bytes asked for.
  char big[200000];
  big[0] = 1;
  big[sizeof big - 1] = big[0];
  rt::waitUntil([] { return false; });
}

TEST(Threads, RequestedStackIsKeptAndRealStackIsLarger) {
  rt::headless::Driver ui;
  ui.start([] { rt::start(recordStack, 25000); rt::waitUntil([] { return false; }); });
  ASSERT_NE(seen, 0);
  EXPECT_EQ(rt::requestedStackBytes(seen), 25000);
}

// Each thread fills much of its stack with its own mark, waits while the
// others run, and then finds its mark intact.
int intactStacks = 0;
bool releaseOwners = false;
unsigned char* volatile seenStack = nullptr;   // the marks escape: nothing may fold them away

void stackOwner() {
  unsigned char mine[100000];
  const auto mark = static_cast<unsigned char>(rt::currentThread());
  std::memset(mine, mark, sizeof mine);
  seenStack = mine;
  rt::waitUntil([] { return releaseOwners; });
  if (std::all_of(mine, mine + sizeof mine, [mark](unsigned char c) { return c == mark; })) ++intactStacks;
}

TEST(Threads, EveryLiveThreadHasAStackOfItsOwnAlsoWhenStacksAreUsedAgain) {
  // Later rounds run on the stacks that the ended and discarded threads of the
  // earlier ones gave back.
  for (int round = 0; round < 3; ++round) {
    intactStacks = 0;
    releaseOwners = false;
    rt::headless::Driver ui;
    ui.start([] {
      for (int i = 0; i < 20; ++i) rt::start(stackOwner, 25000);
      rt::waitUntil([] { return false; });
    });
    EXPECT_EQ(rt::threadCount(), 21);
    releaseOwners = true;
    rt::wakeThreads();
    ui.settle();
    EXPECT_EQ(intactStacks, 20) << "round " << round;
    EXPECT_EQ(rt::threadCount(), 1);
  }
}

// Each thread keeps its own current error: one thread's failure stays its own
// while others succeed, and a thread that ends on a failure takes it along, so
// the next success of a thread still failing clears that thread's error.
bool errorsGate = false;
std::vector<int> errorsSeen;

TEST(Threads, EachThreadKeepsItsOwnCurrentErrorUntilItsNextOperation) {
  errorsGate = false;
  errorsSeen.clear();
  rt::report(rt::Status::success());
  rt::headless::Driver ui;
  ui.start([] {
    rt::report(rt::Status::failure(rt::err::NoRecord, "Record Not Found"));
    rt::start([] { rt::report(rt::Status::failure(rt::err::InvalidFile, "Invalid File")); }, 25000);
    rt::start([] {
      rt::report(rt::Status::success());
      errorsSeen.push_back(rt::lastError().code);
    }, 25000);
    rt::waitUntil([] { return errorsGate; });
    errorsSeen.push_back(rt::lastError().code);
    rt::report(rt::Status::success());
    errorsSeen.push_back(rt::lastError().code);
    rt::waitUntil([] { return false; });
  });
  EXPECT_EQ(rt::lastError().code, rt::err::None);   // the threads' failures are theirs
  errorsGate = true;
  rt::wakeThreads();
  ui.settle();
  EXPECT_EQ(errorsSeen, (std::vector<int>{rt::err::None, rt::err::NoRecord, rt::err::None}));
}

TEST(Threads, ProgramEndsWhenItsFirstThreadReturnsAndOthersAreDiscarded) {
  rt::headless::Driver ui;
  ui.start([] { rt::start([] { rt::waitUntil([] { return false; }); }, 25000); });
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(ui.exitCode(), 0);
}

TEST(Threads, HaltEndsTheProgramWithItsCodeAndText) {
  rt::headless::Driver ui;
  ui.start([] {
    rt::halt(3, "Disk Error");
    trace = "after halt";   // never runs
  });
  trace.clear();
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(ui.exitCode(), 3);
  EXPECT_EQ(ui.haltText(), "Disk Error");
  EXPECT_EQ(trace, "");
}

}  // namespace
