// A conversation whose other side never answers: the call ends at its
// timeout with 605 while a window on another thread keeps taking its input
// and reading its file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <chrono>

#include "data_folder.h"
#include "runtime/dde.h"
#include "runtime/headless/driver.h"
#include "runtime/threads.h"
#include "support/private_bus.h"
#include "support/reader_window.h"
#include "support/records.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::reader;

// Takes every call on its paths and never answers one.
class Silent : public QDBusVirtualObject {
 public:
  bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
  QString introspect(const QString&) const override { return {}; }
};

struct Call {
  int channel = -1;
  int code = 0;
  Clock::time_point began, ended;
  rt::ThreadId thread = 0;
  bool done = false;
};
Call call;

void conversing() {
  call.began = Clock::now();
  call.channel = rt::ddeOpen("SILENT", "CONTROL");
  call.code = rt::lastError().code;
  call.ended = Clock::now();
  call.done = true;
}

void program() {
  rt::start(testsupport::ReaderWindow, 25000);
  call.thread = rt::start(conversing, 25000);
  rt::waitUntil([] { return false; });
}

TEST(ConversationWait, AnUnansweredCallEndsAtItsTimeoutWhileOtherWindowsGoOn) {
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  ASSERT_TRUE(testsupport::usePrivateBus());
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("silent"));
  ASSERT_TRUE(other.isConnected());
  Silent silent;
  ASSERT_TRUE(other.registerVirtualObject(QStringLiteral("/CONTROL"), &silent));
  ASSERT_TRUE(other.registerService(QStringLiteral("dde.SILENT")));

  DataFolder folder;
  testsupport::Products products(productsFileDesc());
  FillFile(products, {Product(1, "Apples"), Product(2, "Bread")});
  ASSERT_TRUE(products.open().ok());
  reader() = {&products};
  call = Call{};

  rt::headless::Driver ui;
  ui.holdWaits(true);
  ui.start(program);
  ui.holdWaitsOf(call.thread);
  ui.holdWaits(false);
  ui.use("Reader");
  for (const char* product : {"Apples", "Bread"}) {
    ui.press("?NEXT");
    EXPECT_EQ(ui.shown("?PRODUCT"), product);
  }
  EXPECT_FALSE(call.done);
  ui.holdWaitsOf(0);
  ui.settle();
  ASSERT_TRUE(call.done);
  EXPECT_EQ(call.channel, 0);
  EXPECT_EQ(call.code, rt::err::ConversationTimeout);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(call.ended - call.began).count();
  // The bus library times the call with a coarse timer, which may end it up
  // to 5% early.
  EXPECT_GE(ms, 4750);
  EXPECT_LT(ms, 5000 + 700);
  other.unregisterService(QStringLiteral("dde.SILENT"));
  QDBusConnection::disconnectFromBus(QStringLiteral("silent"));
  products.close();
}

}  // namespace
