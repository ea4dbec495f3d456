// A data file another station holds, under the Qt presenter: while a window
// waits for it (a browse opening, a new record being numbered or saved) the busy
// pointer is up, and once the station lets go the window goes on and the
// normal pointer is back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "browse_support.h"
#include "runtime/other_station.h"
#include "runtime/qt/application.h"
#include "support/qt_wait.h"

namespace {

using testsupport::shownWindowTitled;
using testsupport::waitFor;

bool BusyPointerUp() {
  const QCursor* c = QApplication::overrideCursor();
  return c && c->shape() == Qt::WaitCursor;
}

bool Shown(const char* title) { return shownWindowTitled(title) != nullptr; }

// Another station holding PRODUCTS: alone (as a key rebuild does), or to write
// (a transaction under way).
OtherStation Holding(bool alone) {
  return OtherStation([alone](OtherStation& self) {
    rt::TypedFile<ProductsRecord> mine(productsFileDesc());
    if (!mine.open(alone ? rt::access::Alone : rt::access::Shared).ok()) return 1;
    if (!alone && !mine.begin(1).ok()) return 2;
    self.readyAndWait();
    return 0;
  });
}

class HeldFileOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeGlobals();
    FillFile(PRODUCTS, {Product(1, "Anvil", 120), Product(2, "Bucket", 15)});
    rt::qt::install();
  }
  void TearDown() override {
    rt::resetThreads();
    rt::qt::uninstall();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ReleaseAllFiles();
  }

  DataFolder folder;
};

TEST_F(HeldFileOnScreen, ABrowseWaitingToOpenShowsTheBusyPointerAndOpensOnceTheStationLetsGo) {
  OtherStation other = Holding(true);
  ASSERT_TRUE(other.awaitReady());
  rt::beginProgram(VIEWPRODUCTS);
  ASSERT_TRUE(waitFor(BusyPointerUp));
  QTest::qWait(300);
  EXPECT_FALSE(Shown("Browse the Products File"));
  EXPECT_TRUE(BusyPointerUp());
  EXPECT_EQ(other.finish(), 0);
  ASSERT_TRUE(waitFor([] { return Shown("Browse the Products File"); }));
  EXPECT_FALSE(BusyPointerUp());
}

// Insert waits for its number, OK for the save: each with the busy pointer up
// while the station holds the file, and each goes on once it lets go.
TEST_F(HeldFileOnScreen, ANewRecordWaitingForItsNumberAndItsSaveShowsTheBusyPointerAndGoesOnOnceTheStationLetsGo) {
  rt::beginProgram(VIEWPRODUCTS);
  ASSERT_TRUE(waitFor([] { return Shown("Browse the Products File"); }));
  struct Step {
    const char* window;
    const char* button;
    bool formShownAfter;
  } steps[] = {{"Browse the Products File", "&Insert", true}, {"Adding a Products Record", "OK", false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button);
    QPushButton* button = nullptr;
    for (QPushButton* b : shownWindowTitled(step.window)->findChildren<QPushButton*>())
      if (b->text() == step.button) button = b;
    ASSERT_NE(button, nullptr);
    OtherStation other = Holding(false);
    ASSERT_TRUE(other.awaitReady());
    button->click();
    ASSERT_TRUE(waitFor(BusyPointerUp));
    QTest::qWait(300);
    EXPECT_EQ(Shown("Adding a Products Record"), !step.formShownAfter);
    EXPECT_TRUE(BusyPointerUp());
    EXPECT_EQ(other.finish(), 0);
    ASSERT_TRUE(waitFor([&] { return Shown("Adding a Products Record") == step.formShownAfter; }));
    EXPECT_FALSE(BusyPointerUp());
    EXPECT_EQ(rawQuery("PRODUCTS.db", "SELECT count(*) FROM PRODUCTS"), "3");
  }
}

}  // namespace
