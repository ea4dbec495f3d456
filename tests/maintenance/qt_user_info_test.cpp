// The user info form under the Qt presenter when the settings record is there
// but cannot be read: the user sees why in a message box, and no blank form
// opens whose save would add a second settings record. Its first save while
// another station holds the file to write shows the busy pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <string>

#include "browse_support.h"
#include "maintenance/user_info.h"
#include "runtime/other_station.h"
#include "runtime/qt/application.h"
#include "support/qt_wait.h"

namespace {

using testsupport::subWindowTitled;
using testsupport::waitFor;

QMessageBox* ShownMessageBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
}

// A fresh data folder with an empty CONTROL file; the presenter, once a test
// puts it up, taken down again after it.
class UserInfoOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeGlobals();
    ControlDitto = {};
    UserInfoWindowPosition = {};
    ASSERT_TRUE(CONTROL.create().ok());
  }
  void TearDown() override {
    if (onScreen_) {
      rt::resetThreads();
      rt::qt::uninstall();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ReleaseAllFiles();
  }
  void OnScreen() {
    rt::qt::install();
    onScreen_ = true;
  }

 private:
  DataFolder folder_;
  bool onScreen_ = false;
};

TEST_F(UserInfoOnScreen, ASettingsRecordThatCannotBeReadIsReportedAndNoBlankFormOpens) {
  ASSERT_TRUE(CONTROL.open().ok());
  CONTROL.buffer().USERNAME = "Ann";
  ASSERT_TRUE(CONTROL.add().ok());
  CONTROL.close();
  // A user name longer than its field, as another program may leave it.
  ASSERT_TRUE(rawExec("CONTROL.db", "UPDATE CONTROL SET USERNAME = '" + std::string(45, 'X') + "'"));

  OnScreen();
  SharedRequest = request::Insert;   // as the frame starts it when it finds no record it can read
  rt::beginProgram(VIEWUSERINFO);
  ASSERT_TRUE(waitFor([] { return ShownMessageBox() != nullptr; }));
  EXPECT_EQ(ShownMessageBox()->windowTitle(), "Record Retrieval Error");
  EXPECT_EQ(ShownMessageBox()->text(),
            "Error: (Invalid Data File (47)) attempting to access a record from the Control file.  Returning to "
            "previous window.");
  EXPECT_EQ(subWindowTitled("Update User Info"), nullptr);
  ShownMessageBox()->button(QMessageBox::Ok)->click();
  EXPECT_TRUE(waitFor([] { return ShownMessageBox() == nullptr; }));
  QTest::qWait(50);
  EXPECT_EQ(subWindowTitled("Update User Info"), nullptr);
  EXPECT_EQ(rawQuery("CONTROL.db", "SELECT count(*) FROM CONTROL"), "1");
}

TEST_F(UserInfoOnScreen, TheFirstSaveWaitingForAnotherStationShowsTheBusyPointerAndAddsTheRecordOnceItLetsGo) {
  OtherStation other([](OtherStation& self) {
    rt::TypedFile<ControlRecord> mine(controlFileDesc());
    if (!mine.open().ok() || !mine.begin(1).ok()) return 1;
    self.readyAndWait();
    return 0;
  });
  ASSERT_TRUE(other.awaitReady());
  auto busy = [] { return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; };

  OnScreen();
  SharedRequest = request::Insert;
  rt::beginProgram(VIEWUSERINFO);
  ASSERT_TRUE(waitFor([] { return testsupport::shownWindowTitled("Update User Info") != nullptr; }));
  QPushButton* ok = nullptr;
  for (QPushButton* b : testsupport::shownWindowTitled("Update User Info")->findChildren<QPushButton*>())
    if (b->text() == "OK") ok = b;
  ASSERT_NE(ok, nullptr);
  ok->click();
  ASSERT_TRUE(waitFor(busy));
  EXPECT_EQ(other.finish(), 0);
  ASSERT_TRUE(waitFor([] { return testsupport::shownWindowTitled("Update User Info") == nullptr; }));
  EXPECT_FALSE(busy());
  EXPECT_EQ(rawQuery("CONTROL.db", "SELECT count(*) FROM CONTROL"), "1");
}

}  // namespace
