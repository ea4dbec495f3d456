// The products update form under the Qt presenter, as a user types into it: an
// entry whose text its picture refuses keeps that text and the form from
// saving, and says what the field takes; an entry takes no more characters
// than its field holds, typed or pasted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <cstdlib>
#include <functional>

#include "browse_support.h"
#include "runtime/qt/application.h"
#include "runtime/other_station.h"
#include "runtime/qt/entry_limit.h"
#include "support/qt_wait.h"

namespace {

using testsupport::modelWindow;
using testsupport::shownWindowTitled;
using testsupport::waitFor;

ProductsRecord Product(Long id, const char* name, Long price) {
  ProductsRecord r;
  r.PRODUCTSID = id;
  r.PRODUCT = name;
  r.LISTPRICE = price;
  return r;
}

QMessageBox* MessageBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
}

// The entry a prompt with this text leads to.
QLineEdit* EntryAfter(QWidget* window, const QString& prompt) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->text() == prompt) return qobject_cast<QLineEdit*>(label->buddy());
  return nullptr;
}

class ProductsFormOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeGlobals();
    FillFile(PRODUCTS, {Product(1, "Anvil", 120), Product(2, "Bucket", 15)});
    rt::qt::install();
    rt::beginProgram(VIEWPRODUCTS);
    ASSERT_TRUE(waitFor([] { return shownWindowTitled("Browse the Products File") != nullptr; }));
    QWidget* browse = shownWindowTitled("Browse the Products File");
    QPushButton* insert = nullptr;
    for (QPushButton* b : browse->findChildren<QPushButton*>())
      if (b->text() == "&Insert") insert = b;
    ASSERT_NE(insert, nullptr);
    insert->click();
    ASSERT_TRUE(waitFor([] { return shownWindowTitled("Adding a Products Record") != nullptr; }));
    form = shownWindowTitled("Adding a Products Record");
  }
  void TearDown() override {
    rt::resetThreads();
    rt::qt::uninstall();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ReleaseAllFiles();
  }
  std::string Stored(const std::string& sql) { return rawQuery("PRODUCTS.db", sql); }

  DataFolder folder;
  QWidget* form = nullptr;
};

TEST_F(ProductsFormOnScreen, APriceWithADecimalPointKeepsTheFormOpenAndItsTextAndSaysWhatTheFieldTakes) {
  QLineEdit* product = EntryAfter(form, "&Product:");
  QLineEdit* price = EntryAfter(form, "&List Price:");
  ASSERT_NE(product, nullptr);
  ASSERT_NE(price, nullptr);
  product->setFocus();
  QTest::keyClicks(product, "Chisel");
  price->setFocus();
  price->selectAll();
  QTest::keyClicks(price, "4.99");
  QTest::keyClick(price, Qt::Key_Return);   // Enter: the entry, then the default button
  ASSERT_TRUE(waitFor([] { return QToolTip::text() == "List Price: whole numbers up to 9 digits"; }));
  QTest::qWait(50);
  EXPECT_NE(shownWindowTitled("Adding a Products Record"), nullptr);
  EXPECT_EQ(price->text(), "4.99");
  EXPECT_EQ(Stored("SELECT count(*) FROM PRODUCTS WHERE PRODUCT = 'Chisel'"), "0");
  if (const char* shot = std::getenv("ZENTIL_FORM_SHOT")) form->window()->grab().save(shot);
  // Tab away and back: still the user's text, still nothing saved.
  QTest::keyClick(price, Qt::Key_Tab);
  QTest::qWait(50);
  EXPECT_EQ(price->text(), "4.99");
  // Corrected, it saves.
  price->setFocus();
  price->selectAll();
  QTest::keyClicks(price, "499");
  QTest::keyClick(price, Qt::Key_Return);
  ASSERT_TRUE(waitFor([] { return shownWindowTitled("Adding a Products Record") == nullptr; }));
  EXPECT_EQ(Stored("SELECT LISTPRICE FROM PRODUCTS WHERE PRODUCT = 'Chisel'"), "499");
}

// A refused entry left by Tab or by a click on a button gets the focus back,
// and the focus coming back leaves the explanation shown: in the status bar
// and in the tip below the entry.
TEST_F(ProductsFormOnScreen, ARefusedEntryLeftByTabOrAButtonStillSaysWhatItTakes) {
  QLineEdit* product = EntryAfter(form, "&Product:");
  QLineEdit* price = EntryAfter(form, "&List Price:");
  QPushButton* ok = nullptr;
  for (QPushButton* b : form->findChildren<QPushButton*>())
    if (b->text().remove('&') == "OK") ok = b;
  ASSERT_NE(product, nullptr);
  ASSERT_NE(price, nullptr);
  ASSERT_NE(ok, nullptr);
  product->setFocus();
  QTest::keyClicks(product, "Chisel");
  const QString hint = "List Price: whole numbers up to 9 digits";
  const auto shown = [&] {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisible() && label->text() == hint) return true;
    return false;
  };
  const std::function<void()> leaveBy[] = {[&] { QTest::keyClick(price, Qt::Key_Tab); }, [&] { ok->click(); }};
  for (const auto& leave : leaveBy) {
    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, "4.99");
    leave();
    ASSERT_TRUE(waitFor([&] { return price->hasFocus() && QToolTip::text() == hint; })) << QToolTip::text().toStdString();
    QTest::qWait(50);
    EXPECT_EQ(QToolTip::text(), hint);
    EXPECT_TRUE(shown());
    EXPECT_EQ(price->text(), "4.99");
    EXPECT_NE(shownWindowTitled("Adding a Products Record"), nullptr);
    QToolTip::hideText();
  }
  EXPECT_EQ(Stored("SELECT count(*) FROM PRODUCTS WHERE PRODUCT = 'Chisel'"), "0");
}

TEST_F(ProductsFormOnScreen, AnEntryTakesNoMoreThanItsFieldHoldsTypedOrPasted) {
  QLineEdit* product = EntryAfter(form, "&Product:");
  ASSERT_NE(product, nullptr);
  product->setFocus();
  QTest::keyClicks(product, "Heavy duty anvil 25 kg..");   // 24 characters; the field holds 20
  EXPECT_EQ(product->text(), "Heavy duty anvil 25 ");
  product->selectAll();
  QApplication::clipboard()->setText("Replacement handle, oak, long");
  QTest::keySequence(product, QKeySequence::Paste);
  EXPECT_EQ(product->text(), "Replacement handle, ");
  product->setCursorPosition(0);
  QTest::keyClicks(product, "X");   // full: nothing goes in
  EXPECT_EQ(product->text(), "Replacement handle, ");
  QTest::keyClick(product, Qt::Key_Return);
  ASSERT_TRUE(waitFor([] { return shownWindowTitled("Adding a Products Record") == nullptr; }));
  EXPECT_EQ(Stored("SELECT PRODUCT FROM PRODUCTS WHERE PRODUCTSID = 3"), "Replacement handle,");
}

// The cut itself: of an edit, only what fits the field's bytes is kept.
// Cancel on a new record while another station holds the file to write: once
// the write's wait is over the user is told that the reserved record could not
// be taken out and may try again; tried once the station lets go, it goes.
TEST_F(ProductsFormOnScreen, CancelWhileAnotherStationHoldsTheFileSaysSoAndTakesTheRecordOutOnYes) {
  ASSERT_EQ(Stored("SELECT count(*) FROM PRODUCTS"), "3");   // the form's reserved record
  OtherStation other([](OtherStation& self) {
    rt::TypedFile<ProductsRecord> mine(productsFileDesc());
    if (!mine.open().ok() || !mine.begin(1).ok()) return 1;
    self.readyAndWait();
    return mine.rollback().ok() ? 0 : 2;
  });
  ASSERT_TRUE(other.awaitReady());
  QPushButton* cancel = nullptr;
  for (QPushButton* b : form->findChildren<QPushButton*>())
    if (b->text() == "Cancel") cancel = b;
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  ASSERT_TRUE(waitFor([] { return MessageBox() != nullptr; }, 10000));
  EXPECT_EQ(MessageBox()->windowTitle(), "Delete Operation Error");
  EXPECT_EQ(MessageBox()->text(),
            "An error (File Is Locked (32)) was experienced when attempting to delete a record from the file "
            "Products.");
  MessageBox()->button(QMessageBox::Ok)->click();
  ASSERT_TRUE(waitFor([] { return MessageBox() && MessageBox()->windowTitle() == "Record Update Error"; }));
  EXPECT_EQ(other.finish(), 0);
  MessageBox()->button(QMessageBox::Yes)->click();
  ASSERT_TRUE(waitFor([] { return shownWindowTitled("Adding a Products Record") == nullptr; }));
  EXPECT_EQ(MessageBox(), nullptr);
  EXPECT_EQ(Stored("SELECT count(*) FROM PRODUCTS"), "2");
}

TEST(EntryLimit, KeepsWhatWasThereAndAsMuchOfTheEditAsFits) {
  struct Case {
    QString before, after;
    int cursor;
    std::size_t limit;
    QString kept;
    int keptCursor;
    bool cut;
  } cases[] = {
      {"abc", "abcd", 4, 5, "abcd", 4, false},
      {"abcde", "abcdeX", 6, 5, "abcde", 5, true},             // typing at the end of a full entry
      {"abcde", "aXbcde", 2, 5, "abcde", 1, true},             // in the middle
      {"ab", "aPASTEb", 6, 5, "aPASb", 4, true},               // a paste cut to what fits
      {"", "Öl!", 3, 3, "Öl", 2, true},                       // "Ö" takes two bytes
      {"a", "a😀", 3, 4, "a", 1, true},                        // four bytes: never half a character
      {"abc", "xyz", 3, 0, "xyz", 3, false},                   // no limit
  };
  for (const Case& c : cases) {
    const rt::qt::LimitedEdit got = rt::qt::keepWithinLimit(c.before, c.after, c.cursor, c.limit);
    EXPECT_EQ(got.text, c.kept) << c.after.toStdString();
    EXPECT_EQ(got.cursor, c.keptCursor) << c.after.toStdString();
    EXPECT_EQ(got.cut, c.cut) << c.after.toStdString();
  }
}

}  // namespace
