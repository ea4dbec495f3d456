// Yielded waits: a thread waiting for time or a socket lets the others run,
// ends its wait at its deadline or when the socket is ready, and outside any
// thread the same calls block for the same time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <string>

#include "runtime/headless/driver.h"
#include "runtime/qt/application.h"
#include "runtime/threads.h"
#include "runtime/wait.h"
#include "support/qt_wait.h"

namespace {

using namespace std::chrono_literals;
using Clock = rt::WaitClock;

struct Waiting {
  int fd = -1;
  rt::Waited how = rt::Waited::Ready;
  Clock::time_point began, ended;
  bool done = false;
  int otherTurns = 0;
  bool stop = false;
};
Waiting w;

long long msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

void socketWaiter() {
  w.began = Clock::now();
  w.how = rt::waitForSocket(w.fd, rt::socket_wait::Readable, w.began + 400ms);
  w.ended = Clock::now();
  w.done = true;
}

void pauser() {
  w.began = Clock::now();
  rt::pauseFor(300ms);
  w.how = rt::Waited::TimedOut;   // a pause always ends by time
  w.ended = Clock::now();
  w.done = true;
}

bool flag = false;
void flagWaiter() {
  w.began = Clock::now();
  w.how = rt::waitFor([] { return flag; }, w.began + 2s, 2ms);
  w.ended = Clock::now();
  w.done = true;
}

// Another thread that takes a turn whenever it is woken, as a window does.
bool poke = false;
void other() {
  while (!w.stop) {
    rt::waitUntil([] { return poke || w.stop; });
    poke = false;
    ++w.otherTurns;
  }
}

void twoThreads(rt::Procedure waiter) {
  rt::start(other, 25000);
  waiter();
  w.stop = true;
  rt::waitUntil([] { return rt::threadCount() == 1; });
}

void takeTurns(rt::headless::Driver& ui, int turns) {
  for (int i = 0; i < turns; ++i) {
    poke = true;
    rt::wakeThreads();
    ui.settle();
  }
}

class Wait : public ::testing::Test {
 protected:
  void SetUp() override {
    w = Waiting{};
    poke = flag = false;
    ASSERT_EQ(pipe(pipe_), 0);
    w.fd = pipe_[0];
  }
  void TearDown() override {
    close(pipe_[0]);
    close(pipe_[1]);
  }
  int pipe_[2] = {-1, -1};
};

TEST_F(Wait, SocketWaitLetsOthersRunAndEndsWhenTheSocketIsReady) {
  rt::headless::Driver ui;
  ui.holdWaits(true);
  ui.start([] { twoThreads(socketWaiter); });
  takeTurns(ui, 5);
  EXPECT_EQ(w.otherTurns, 5);
  EXPECT_FALSE(w.done);
  ASSERT_EQ(write(pipe_[1], "x", 1), 1);
  ui.holdWaits(false);
  ui.settle();
  ASSERT_TRUE(w.done);
  EXPECT_EQ(w.how, rt::Waited::Ready);
  EXPECT_LT(msBetween(w.began, w.ended), 400);
  EXPECT_TRUE(ui.ended());
  EXPECT_FALSE(rt::anyWaits());
}

rt::Procedure chosen = nullptr;

TEST_F(Wait, WaitsEndAtTheirDeadlineWithinAFewMilliseconds) {
  struct Case {
    rt::Procedure waiter;
    long long ms;
  } cases[] = {{socketWaiter, 400}, {pauser, 300}};
  for (const Case& c : cases) {
    w = Waiting{};
    w.fd = pipe_[0];
    chosen = c.waiter;
    rt::headless::Driver ui;
    ui.start([] { twoThreads(chosen); });
    ASSERT_TRUE(w.done);
    auto took = msBetween(w.began, w.ended);
    EXPECT_EQ(w.how, rt::Waited::TimedOut);
    EXPECT_GE(took, c.ms);
    EXPECT_LT(took, c.ms + 100);
  }
}

TEST_F(Wait, ConditionWaitSeesWhatChangesOutsideTheRuntime) {
  rt::headless::Driver ui;
  ui.holdWaits(true);
  ui.start([] { twoThreads(flagWaiter); });
  EXPECT_FALSE(w.done);
  flag = true;   // nobody wakes the threads: the recheck finds it
  ui.holdWaits(false);
  ui.settle();
  ASSERT_TRUE(w.done);
  EXPECT_EQ(w.how, rt::Waited::Ready);
  EXPECT_LT(msBetween(w.began, w.ended), 500);
}

TEST_F(Wait, OutsideAnyThreadTheWaitBlocksForTheSameTime) {
  auto began = Clock::now();
  EXPECT_EQ(rt::waitForSocket(pipe_[0], rt::socket_wait::Readable, began + 100ms), rt::Waited::TimedOut);
  EXPECT_GE(msBetween(began, Clock::now()), 100);
  ASSERT_EQ(write(pipe_[1], "x", 1), 1);
  EXPECT_EQ(rt::waitForSocket(pipe_[0], rt::socket_wait::Readable, rt::NoDeadline), rt::Waited::Ready);
  began = Clock::now();
  rt::pauseFor(50ms);
  EXPECT_GE(msBetween(began, Clock::now()), 50);
  EXPECT_EQ(rt::waitFor([] { return false; }, Clock::now() + 30ms, 5ms), rt::Waited::TimedOut);
  EXPECT_EQ(rt::waitForSocket(-1, rt::socket_wait::Readable, rt::NoDeadline), rt::Waited::Ready);
  EXPECT_FALSE(rt::anyWaits());
}

TEST_F(Wait, AThreadDiscardedInItsWaitLeavesNoWaitBehind) {
  {
    rt::headless::Driver ui;
    ui.holdWaits(true);
    ui.start([] { twoThreads(socketWaiter); });
    EXPECT_TRUE(rt::anyWaits());
    EXPECT_EQ(rt::waitingSockets().size(), 1u);
  }   // the driver ends the program and discards its threads
  EXPECT_FALSE(rt::anyWaits());
  EXPECT_FALSE(w.done);
}

// Under Qt the event loop serves the waits: the other thread takes its turns
// while one thread waits, and each wait ends when its socket or time comes.
TEST_F(Wait, QtEventLoopServesSocketAndTimeWaits) {
  struct Case {
    rt::Procedure waiter;
    bool writeAt100ms;
    long long atLeast, below;
  } cases[] = {{socketWaiter, true, 100, 300}, {pauser, false, 300, 400}};
  for (const Case& c : cases) {
    w = Waiting{};
    w.fd = pipe_[0];
    chosen = c.waiter;
    rt::qt::install();
    QTimer pokes;
    QObject::connect(&pokes, &QTimer::timeout, [] {
      poke = true;
      rt::wakeThreads();
    });
    pokes.start(10);
    // The write's 100 ms count from when it was set, which may be before the
    // waiter's first turn on a loaded machine; a precise timer is never early.
    const Clock::time_point armed = Clock::now();
    if (c.writeAt100ms)
      QTimer::singleShot(100, Qt::PreciseTimer, [this] { ASSERT_EQ(write(pipe_[1], "x", 1), 1); });
    rt::beginProgram([] { twoThreads(chosen); });
    rt::wakeThreads();
    EXPECT_TRUE(testsupport::waitFor([] { return w.done; }, 3000));
    pokes.stop();
    EXPECT_EQ(w.how, c.writeAt100ms ? rt::Waited::Ready : rt::Waited::TimedOut);
    EXPECT_GE(msBetween(c.writeAt100ms ? armed : w.began, w.ended), c.atLeast);
    EXPECT_LT(msBetween(w.began, w.ended), c.below);
    EXPECT_GT(w.otherTurns, 5);   // the other thread went on meanwhile
    rt::resetThreads();
    rt::qt::uninstall();
  }
}

}  // namespace
