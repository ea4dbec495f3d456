// Waits of the keyed-file driver yield (headless and under Qt): while one
// thread waits for a file that
// another station holds (its access mode under Recover, its transaction), or
// for a server that does not answer, a window on another thread keeps taking
// its input and reading its own file; the waiting thread then ends with the
// driver's code, within its timeout and a small margin.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "data_folder.h"
#include "other_station.h"
#include "support/qt_wait.h"
#include "support/reader_window.h"
#include "support/records.h"
#include "runtime/headless/driver.h"
#include "runtime/qt/application.h"
#include "runtime/threads.h"
#include "runtime/wait.h"
#include "runtime/window.h"

namespace {

using Clock = std::chrono::steady_clock;

using testsupport::Products;
using testsupport::ReaderWindow;
testsupport::Reader& reader = testsupport::reader();

// The waiting thread's work and how it ended.
struct Waiter {
  Customers* file = nullptr;
  rt::Status (*work)(Customers&) = nullptr;
  rt::Status result;
  Clock::time_point began, ended;
  bool done = false;
  rt::ThreadId thread = 0;
  long long ms() const { return std::chrono::duration_cast<std::chrono::milliseconds>(ended - began).count(); }
};
Waiter waiter;

void waitingThread() {
  waiter.began = Clock::now();
  waiter.result = waiter.work(*waiter.file);
  waiter.ended = Clock::now();
  waiter.done = true;
}

void program() {
  rt::start(ReaderWindow, 25000);
  waiter.thread = rt::start(waitingThread, 25000);
  rt::waitUntil([] { return false; });
}

// Starts both threads, presses Next three times while the waiting thread
// waits (the driver serves the reader's waits, not staying for the
// waiter's), then lets the wait run out.
void runWhileWaiting(rt::headless::Driver& ui) {
  ui.holdWaits(true);
  ui.start(program);
  ui.holdWaitsOf(waiter.thread);
  ui.holdWaits(false);
  ui.settle();
  ui.use("Reader");
  for (const char* product : {"Apples", "Bread", "Cheese"}) {
    ui.press("?NEXT");
    EXPECT_EQ(ui.shown("?PRODUCT"), product);
  }
  EXPECT_EQ(reader.reads, 3);
  EXPECT_FALSE(waiter.done) << "the wait ended before the other window was used";
  ui.holdWaitsOf(0);
  ui.settle();
  ASSERT_TRUE(waiter.done);
}

// Another station: holds CUSTOMERS with everyone else denied until let go.
// Three products, open in number order for the reader window.
void OpenForTheReader(Products& products) {
  FillFile(products, {Product(1, "Apples"), Product(2, "Bread"), Product(3, "Cheese")});
  ASSERT_TRUE(products.open().ok());
  ASSERT_TRUE(products.setOrder(PRO_PRI_PRODUCTSID).ok());
  reader = testsupport::Reader{&products};
}

int holdCustomersAlone(OtherStation& self) {
  Customers mine(customersFileDesc());
  if (!mine.open(rt::access::ReadWrite | rt::access::DenyAll).ok()) return 1;
  self.readyAndWait();
  return 0;
}

struct Waits : ::testing::TestWithParam<Store> {
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
    ASSERT_TRUE(customers.create().ok());
    ASSERT_NO_FATAL_FAILURE(OpenForTheReader(products));
    waiter = Waiter{&customers};
  }
  DataFolder folder{GetParam()};
  Customers customers{customersFileDesc()};
  Products products{productsFileDesc()};
};

TEST_P(Waits, AnOpenWaitingUnderRecoverForAHolderLetsOtherWindowsGoOnAndEndsWith32) {
  OtherStation other(holdCustomersAlone);
  ASSERT_TRUE(other.awaitReady());
  waiter.work = [](Customers& f) {
    f.send("Recover=2");
    return f.open();
  };
  rt::headless::Driver ui;
  runWhileWaiting(ui);
  EXPECT_EQ(waiter.result.code, rt::err::FileLocked);
  EXPECT_GE(waiter.ms(), 2000);
  EXPECT_LT(waiter.ms(), 2000 + 500);
}

TEST_P(Waits, AHolderThatLetsGoDuringTheWaitIsFollowedByTheOpen) {
  OtherStation other(holdCustomersAlone);
  ASSERT_TRUE(other.awaitReady());
  waiter.work = [](Customers& f) {
    f.send("Recover=10");
    return f.open();
  };
  rt::headless::Driver ui;
  ui.holdWaits(true);
  ui.start(program);
  ui.holdWaitsOf(waiter.thread);
  ui.holdWaits(false);
  ui.settle();
  EXPECT_FALSE(waiter.done);
  EXPECT_EQ(other.finish(), 0);   // the other station closes the file and ends
  ui.holdWaitsOf(0);
  ui.settle();
  ASSERT_TRUE(waiter.done);
  EXPECT_TRUE(waiter.result.ok()) << waiter.result.text;
  EXPECT_LT(waiter.ms(), 2000);
}

TEST_P(Waits, ATransactionWaitingForAnotherStationsLetsOtherWindowsGoOnAndEndsWith32) {
  OtherStation other([](OtherStation& self) {
    Customers mine(customersFileDesc());
    if (!mine.open().ok() || !mine.begin(30).ok()) return 1;
    self.readyAndWait();
    return 0;
  });
  ASSERT_TRUE(other.awaitReady());
  ASSERT_TRUE(customers.open().ok());
  waiter.work = [](Customers& f) { return f.begin(2); };
  rt::headless::Driver ui;
  runWhileWaiting(ui);
  EXPECT_EQ(waiter.result.code, rt::err::FileLocked);
  EXPECT_FALSE(customers.inTransaction());
  EXPECT_GE(waiter.ms(), 2000);
  EXPECT_LT(waiter.ms(), 2000 + 500);
}

TEST_P(Waits, AWriteWaitingForAnotherStationsTransactionGoesThroughWhenItCommits) {
  OtherStation other([](OtherStation& self) {
    Customers mine(customersFileDesc());
    if (!mine.open().ok() || !mine.begin(30).ok()) return 1;
    mine.buffer() = Customer(7, "Theirs");
    if (!mine.add().ok()) return 2;
    self.readyAndWait();
    return mine.commit().ok() ? 0 : 3;
  });
  ASSERT_TRUE(other.awaitReady());
  ASSERT_TRUE(customers.open().ok());
  waiter.work = [](Customers& f) {
    f.buffer() = Customer(8, "Mine");
    return f.add();
  };
  rt::headless::Driver ui;
  ui.holdWaits(true);
  ui.start(program);
  ui.holdWaitsOf(waiter.thread);
  ui.holdWaits(false);
  ui.use("Reader");
  ui.press("?NEXT");
  EXPECT_EQ(reader.reads, 1);
  EXPECT_FALSE(waiter.done);
  EXPECT_EQ(other.finish(), 0);   // the other station commits and ends
  ui.holdWaitsOf(0);
  ui.settle();
  ASSERT_TRUE(waiter.done);
  EXPECT_TRUE(waiter.result.ok()) << waiter.result.text;
  EXPECT_EQ(folder.query("CUSTOMERS", "SELECT COUNT(*) FROM CUSTOMERS"), "2");
}

// A write of this process's other thread while the waiter's transaction is
// open waits for it (yielding) instead of joining it or failing.
rt::Status theirs;
Clock::time_point theirsEnded;
void writerThread() {
  rt::waitUntil([] { return waiter.file->inTransaction(); });
  waiter.file->buffer() = Customer(2, "Theirs");
  theirs = waiter.file->add();
  theirsEnded = Clock::now();
}

void transactionAndWriter() {
  rt::start(waitingThread, 25000);
  rt::start(writerThread, 25000);
  rt::waitUntil([] { return false; });
}

TEST_P(Waits, AWriteOfAnotherThreadWaitsForTheTransactionOfThisProcess) {
  ASSERT_TRUE(customers.open().ok());
  waiter.work = [](Customers& f) {
    if (rt::Status s = f.begin(2); !s.ok()) return s;
    rt::pauseFor(std::chrono::milliseconds(300));
    f.buffer() = Customer(1, "Mine");
    rt::Status s = f.add();
    return s.ok() ? f.commit() : s;
  };
  theirs = rt::Status::failure(-1, "not run");
  rt::headless::Driver ui;
  ui.start(transactionAndWriter);
  ASSERT_TRUE(waiter.done);
  EXPECT_TRUE(waiter.result.ok()) << waiter.result.text;
  EXPECT_TRUE(theirs.ok()) << theirs.text;
  EXPECT_GE(theirsEnded, waiter.ended);
  EXPECT_EQ(folder.query("CUSTOMERS", "SELECT COUNT(*) FROM CUSTOMERS"), "2");
}

INSTANTIATE_TEST_SUITE_P(Stores, Waits, BothStores, StoreName);

// Another program keeps the lock an open takes for a moment on the side file
// (none of ours keeps it longer): the open waits for it by yielding, so other
// windows go on, answers 32 after a second, and opens once it is let go.
TEST(SideFileWaits, AnOpenWhileAnotherProgramKeepsTheSideFilesLockLetsOtherWindowsGoOnAndEndsWith32) {
  DataFolder folder;
  Customers customers{customersFileDesc()};
  Products products{productsFileDesc()};
  ASSERT_TRUE(customers.create().ok());
  ASSERT_TRUE(customers.open().ok());   // makes the side file
  customers.close();
  ASSERT_NO_FATAL_FAILURE(OpenForTheReader(products));
  waiter = Waiter{&customers};
  OtherStation other([](OtherStation& self) {
    const int fd = ::open("CUSTOMERS.db.lock", O_RDWR);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) return 1;
    self.readyAndWait();
    return 0;
  });
  ASSERT_TRUE(other.awaitReady());
  // Let go after three seconds in any case, so a wait that blocked fails
  // instead of hanging.
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    other.finish();
  });
  waiter.work = [](Customers& f) { return f.open(); };
  rt::headless::Driver ui;
  runWhileWaiting(ui);
  EXPECT_EQ(waiter.result.code, rt::err::FileLocked);
  EXPECT_GE(waiter.ms(), 1000);
  EXPECT_LT(waiter.ms(), 1000 + 500);
  letGo.join();
  EXPECT_EQ(other.finish(), 0);
  EXPECT_TRUE(customers.open().ok());
  customers.close();
  products.close();
}

// The same under the Qt presenter: while the open waits for the holder, the
// reader's window inside a frame is clicked and repaints what it read.
void framedProgram() {
  rt::WindowDef def;
  def.structure = "TEST$FRAME";
  def.title = "Application";
  def.at = {-1, -1, 310, 190};
  def.frame = true;
  def.mdi = false;
  rt::Window frame(def);
  frame.open();
  rt::start(ReaderWindow, 25000);
  waiter.thread = rt::start(waitingThread, 25000);
  while (frame.accept()) {
  }
}

TEST(WaitsOnScreen, AnotherWindowTakesClicksAndRepaintsWhileAnOpenWaits) {
  DataFolder folder;
  Customers customers{customersFileDesc()};
  Products products{productsFileDesc()};
  ASSERT_TRUE(customers.create().ok());
  FillFile(products, {Product(1, "Apples"), Product(2, "Bread")});
  ASSERT_TRUE(products.open().ok());
  reader = testsupport::Reader{&products};
  waiter = Waiter{&customers};
  waiter.work = [](Customers& f) {
    f.send("Recover=2");
    return f.open();
  };
  OtherStation other(holdCustomersAlone);
  ASSERT_TRUE(other.awaitReady());
  rt::qt::install();
  rt::beginProgram(framedProgram);
  rt::wakeThreads();
  QMdiSubWindow* sub = nullptr;
  ASSERT_TRUE(testsupport::waitFor([&] { return (sub = testsupport::subWindowTitled("Reader")) != nullptr; }));
  auto* next = sub->findChild<QPushButton*>();
  auto* shown = sub->findChild<QLineEdit*>();
  ASSERT_TRUE(next && shown);
  for (const char* product : {"Apples", "Bread"}) {
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitFor([&] { return shown->text() == product; }, 1000)) << product;
  }
  EXPECT_FALSE(waiter.done) << "the wait ended before the other window was used";
  EXPECT_TRUE(testsupport::waitFor([] { return waiter.done; }, 4000));
  EXPECT_EQ(waiter.result.code, rt::err::FileLocked);
  EXPECT_GE(waiter.ms(), 2000);
  EXPECT_LT(waiter.ms(), 2000 + 500);
  rt::resetThreads();
  rt::qt::uninstall();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A server that does not answer: a closed port refuses at once, and one that
// takes the connection but never speaks ends at the connect timeout; the
// other window goes on meanwhile.
struct ServerWaits : ::testing::Test {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenForTheReader(products));
    waiter = Waiter{&customers};
    waiter.work = [](Customers& f) { return f.open(); };
    const char* before = std::getenv("ZENTIL_DATABASE");
    if (before) saved_ = before, hadSetting_ = true;
  }
  void TearDown() override {
    customers.close();
    if (hadSetting_) setenv("ZENTIL_DATABASE", saved_.c_str(), 1);
    else unsetenv("ZENTIL_DATABASE");
    if (listener_ >= 0) close(listener_);
  }
  // A local port nobody listens on, or one that listens and never accepts.
  int port(bool listening) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t size = sizeof at;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    if (listening) {
      listen(listener_, 8);
    } else {
      close(listener_);
      listener_ = -1;
    }
    return ntohs(at.sin_port);
  }
  DataFolder folder;   // PRODUCTS.db for the reader
  Customers customers{customersFileDesc()};
  Products products{productsFileDesc()};
  std::string saved_;
  bool hadSetting_ = false;
  int listener_ = -1;
};

TEST_F(ServerWaits, AClosedPortIsRefusedAtOnce) {
  setenv("ZENTIL_DATABASE", ("host=127.0.0.1 port=" + std::to_string(port(false)) + " dbname=x user=x").c_str(), 1);
  rt::headless::Driver ui;
  ui.start(program);
  ASSERT_TRUE(waiter.done);
  EXPECT_EQ(waiter.result.code, rt::err::DriverError);
  EXPECT_EQ(waiter.result.driverCode, 8001);
  EXPECT_LT(waiter.ms(), 1000);
}

TEST_F(ServerWaits, AServerThatNeverAnswersEndsAtTheConnectTimeoutWhileOtherWindowsGoOn) {
  setenv("ZENTIL_DATABASE",
         ("host=127.0.0.1 port=" + std::to_string(port(true)) + " dbname=x user=x connect_timeout=2").c_str(), 1);
  rt::headless::Driver ui;
  runWhileWaiting(ui);
  EXPECT_EQ(waiter.result.code, rt::err::DriverError);
  EXPECT_EQ(waiter.result.driverCode, 8001);
  EXPECT_NE(waiter.result.driverText.find("did not answer within 2 s"), std::string::npos) << waiter.result.text;
  EXPECT_GE(waiter.ms(), 2000);
  EXPECT_LT(waiter.ms(), 2000 + 500);
}

}  // namespace
