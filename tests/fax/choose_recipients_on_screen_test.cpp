// The recipient chooser and a fax run to no one under the Qt presenter
// (offscreen): the keys of the lists, their tips, and the notice that
// nothing was sent.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/procedures.h"
#include "fax/choose_recipients_window.h"
#include "fax/fax_procedures.h"
#include "runtime/qt/application.h"
#include "runtime/threads.h"
#include "support/private_bus.h"
#include "support/qt_wait.h"
#include "tests/fax/fax_fixture.h"

namespace {

using testsupport::modelWindow;
using testsupport::waitFor;

// Both globals are filled inside the started procedure and read by the tests once
// rt::programEnded() holds, so a test compares copies and not the queue itself.
std::vector<std::string> chosen;
Long chooserResponse = 0;

// The chooser's response is copied first, and the queue is then read by position from 1 to
// count(). Only the company is kept, without its padding, which is enough to check who was chosen
// and in which order.
void ChooseAndKeep() {
  CHOOSERCPT();
  chooserResponse = SharedResponse;
  chosen.clear();
  for (int i = 1; i <= FaxQueue().count(); ++i) chosen.push_back(FaxQueue().at(i).Company.trimmed());
}

// The list on screen whose tip is `tip`.
QTableView* listWithTip(const char* tip) {
  // The two tables are told apart by their tip alone. A hidden list does not count, so nullptr
  // means "not on screen yet" and the function can serve as a waiting condition.
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* list : top->findChildren<QTableView*>())
      if (list->isVisible() && list->toolTip() == QString::fromUtf8(tip)) return list;
  return nullptr;
}

// The first visible message box, or nullptr while there is none; callers poll it through waitFor.
QMessageBox* messageBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
}

class ChooserOnScreen : public testing::Test {
 protected:
  void SetUp() override {
    before_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zentil-fax-qt-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name only after this
    // call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The data files are made relative to the current folder, so the move comes before the first
    // FillFile.
    std::filesystem::current_path(folder_);
    InitializeGlobals();
    FaxQueue().clear();
    chosen.clear();
    chooserResponse = 0;
    ControlRecord con;
    // Area code 555 is the home one, and the customers' fax numbers share it, which makes them
    // local numbers.
    con.COMPANYPHONE = 5551234567;
    FillFile(CONTROL, {con});
    FillFile(CUSTOMERS, {FaxCustomer(1, "Acme", "Ann", 5551112222), FaxCustomer(2, "Bolt", "Bo", 5553334444),
                                  FaxCustomer(3, "Cole", "Cy", 5555556666)});
    FillFile(PRODUCTS, {Product(1, "Anvil", 120)});
    rt::qt::install();
  }
  // The program's threads end first, then the presenter goes, and only then are the widgets left
  // for deletion destroyed. The old folder becomes current again before the temporary one is
  // removed.
  void TearDown() override {
    rt::resetThreads();
    rt::qt::uninstall();
    // No event loop runs here, so deletions put off with deleteLater must be carried out by hand.
    // Otherwise an old window could still turn up in the next test's search of the top-level
    // widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::filesystem::current_path(before_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // Starts `procedure` and waits for the chooser's two lists.
  void showChooser(rt::Procedure procedure) {
    rt::beginProgram(procedure);
    ASSERT_TRUE(waitFor([] { return listWithTip(CustomerListTip) && listWithTip(RecipientListTip); }));
    customers = listWithTip(CustomerListTip);
    recipients = listWithTip(RecipientListTip);
    QTest::qWait(20);
  }

  // `row` counts from 0 as in the Qt model, while the window's `selected` counts from 1: row 1
  // waits for selected 2. Waiting matters because a key pressed earlier could copy the row
  // highlighted before.
  void clickRow(int row) {
    const QRect cell = customers->visualRect(customers->model()->index(row, 0));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // table.
    QTest::mouseClick(customers->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(waitFor([&] { return modelWindow("Select Recipients")->control(
                                         modelWindow("Select Recipients")->number("?LIST"))->selected == row + 1; }));
  }

  // Set by showChooser and owned by the chooser's window; neither pointer may be used once that
  // window has closed.
  QTableView* customers = nullptr;
  QTableView* recipients = nullptr;

 private:
  std::filesystem::path before_, folder_;
};

TEST_F(ChooserOnScreen, InsertSpaceAndEnterCopyTheHighlightedCustomerAndEnterOnTheRecipientsIsOk) {
  showChooser(ChooseAndKeep);
  // Rows 1, 2, 0 are Bolt, Cole, Acme. The order differs from the stored one, so the checks show
  // that recipients are appended as picked.
  const std::pair<int, Qt::Key> presses[] = {{1, Qt::Key_Insert}, {2, Qt::Key_Space}, {0, Qt::Key_Return}};
  int shown = 0;
  for (const auto& [row, key] : presses) {
    clickRow(row);
    QTest::keyClick(customers, key);
    ++shown;
    // The count must reach 1, 2, then 3 before the next row is clicked, so each key is seen to add
    // its own recipient.
    ASSERT_TRUE(waitFor([&] { return recipients->model()->rowCount() == shown; })) << "key " << key;
  }
  EXPECT_EQ(recipients->model()->data(recipients->model()->index(0, 0)).toString().trimmed(), "Bolt");
  EXPECT_EQ(recipients->model()->data(recipients->model()->index(2, 0)).toString().trimmed(), "Acme");
  recipients->setFocus();
  QTest::keyClick(recipients, Qt::Key_Return);
  ASSERT_TRUE(waitFor([] { return rt::programEnded(); }));
  EXPECT_EQ(chooserResponse, response::Completed);
  EXPECT_EQ(chosen, (std::vector<std::string>{"Bolt", "Cole", "Acme"}));
}

// Enter pressed at once: OK with no one chosen, which the run says.
TEST_F(ChooserOnScreen, AFaxRunToNoOneSaysThatNothingWasSent) {
  showChooser(FAXPRODUCTS);
  recipients->setFocus();
  QTest::keyClick(recipients, Qt::Key_Return);
  ASSERT_TRUE(waitFor([] { return messageBox() != nullptr; }));
  EXPECT_EQ(messageBox()->text(), "No recipient was chosen, so no fax was sent.");
  EXPECT_EQ(messageBox()->windowTitle(), "Notice!");
  messageBox()->button(QMessageBox::Ok)->click();
  ASSERT_TRUE(waitFor([] { return rt::programEnded(); }));
  // A relative path, so it looks in this test's own folder: nothing was printed.
  EXPECT_FALSE(std::filesystem::exists("printed"));
  // The run ends as cancelled although Enter on the recipients completes the chooser itself.
  EXPECT_EQ(SharedResponse, response::Cancelled);
}

// The fax manager cannot be reached: after the run's notices, the last one
// names on screen whom the fax was not sent to.
TEST_F(ChooserOnScreen, AFaxRunThatSentNothingNamesItsRecipientsOnScreen) {
  ASSERT_TRUE(testsupport::usePrivateBus());
  const char* path = std::getenv("PATH");
  // Copied into a string because setenv may invalidate the pointer getenv returned.
  const std::string pathBefore = path ? path : "";
  ::setenv("PATH", "/usr/bin:/bin", 1);   // no fax manager to start
  showChooser(FAXPRODUCTS);
  clickRow(1);
  QTest::keyClick(customers, Qt::Key_Insert);
  ASSERT_TRUE(waitFor([&] { return recipients->model()->rowCount() == 1; }));
  recipients->setFocus();
  QTest::keyClick(recipients, Qt::Key_Return);
  QString last;
  QString lastTitle;
  // Each pass answers one notice and remembers it, so after the program ends `last` holds the
  // final one. Waiting for either a box or the end keeps the loop from hanging when no further
  // notice comes.
  while (waitFor([] { return messageBox() != nullptr || rt::programEnded(); }) && !rt::programEnded()) {
    QMessageBox* box = messageBox();
    last = box->text();
    lastTitle = box->windowTitle();
    box->button(QMessageBox::Ok)->click();
    // Until this box is gone or another has taken its place, the next pass would read the same one
    // again. Only the pointer is compared here; the box may already be deleted.
    waitFor([box] { return messageBox() != box; });
  }
  ::setenv("PATH", pathBefore.c_str(), 1);
  // 5553334444 has the home area code 555, so the notice shows only the seven digits 3334444.
  EXPECT_EQ(last, "The fax manager did not take the fax, so it was not sent to:\nBolt, Bo: 3334444");
  EXPECT_EQ(lastTitle, "Notice!");
}

}  // namespace
