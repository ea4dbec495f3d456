// A list whose columns are wider than the list scrolls them sideways, by its
// bar and by the Left and Right keys, without an event to the program and
// without changing how many rows it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/qt/application.h"
#include "runtime/threads.h"
#include "runtime/window.h"
#include "support/qt_wait.h"

namespace {

using testsupport::modelWindow;
using testsupport::subWindowTitled;
using testsupport::waitFor;

struct Wide : rt::ListSource {
  std::vector<rt::Str<20>> cells;
  Wide() {
    for (int r = 1; r <= 4; ++r)
      for (const char* c : {"Acme", "Main St", "Springfield", "CA", "90210", "555-0100"})
        cells.emplace_back(std::string(c) + " " + std::to_string(r));
  }
  int rowCount() override { return 4; }
  rt::FieldRef cell(int row, int col) override { return cells[static_cast<std::size_t>((row - 1) * 6 + col - 1)]; }
};
Wide wide;
std::vector<std::pair<int, int>> events;   // (event, field) of the list's events as the procedure received them

rt::WindowDef frameDefinition() {
  rt::WindowDef w;
  w.structure = "HSCROLL$FRAME";
  w.title = "Application";
  w.at = {-1, -1, 400, 250};
  w.frame = true;
  w.mdi = false;
  return w;
}

// Six columns of 60 units in a list 150 wide, the last one "Fax".
rt::WindowDef browseDefinition() {
  rt::WindowDef w;
  w.structure = "HSCROLL$BROWSE";
  w.title = "Browse";
  w.at = {4, 4, 200, 120};
  rt::ControlDef list;
  list.kind = rt::Kind::List;
  list.equate = "?BROWSE";
  list.text = "60L(2)|~Company~@s20@60L(2)|~Street~@s20@60L(2)|~City~@s20@"
              "60L(2)|~State~@s20@60L(2)|~Zip~@s20@60L(2)|~Fax~@s20@";
  list.at = {8, 8, 150, 46};   // room for the header and four rows, no more
  list.from = &wide;
  list.vscroll = true;
  w.controls = {list};
  return w;
}

void browse() {
  rt::Window window(browseDefinition());
  window.open();
  window.display();
  const int list = window.number("?BROWSE");
  while (window.accept())
    if (window.field() == list) events.emplace_back(window.event(), window.field());
}

void program() {
  rt::Window frame(frameDefinition());
  frame.open();
  rt::start(browse, 25000);
  while (frame.accept()) {
  }
}



QTableView* browseList() {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* sub : top->findChildren<QMdiSubWindow*>())
      if (sub->windowTitle() == "Browse" && sub->isVisible()) return sub->findChild<QTableView*>();
  return nullptr;
}

class QtListScroll : public testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    rt::qt::install();
    rt::beginProgram(program);
    ASSERT_TRUE(waitFor([] { return modelWindow("Browse") && browseList() && browseList()->isVisible(); }));
    w = modelWindow("Browse");
    list = browseList();
    n = w->number("?BROWSE");
    QTest::qWait(50);   // the first layout settles
  }
  void TearDown() override {
    rt::resetThreads();
    rt::qt::uninstall();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Every row the model counts lies whole in the room left above the bar.
  void expectAllRowsShown() {
    ASSERT_EQ(list->model()->rowCount(), w->visibleRows(n));
    EXPECT_LE(list->rowHeight(0) * w->visibleRows(n), list->viewport()->height());
    for (int r = 0; r < w->visibleRows(n); ++r) {
      const QRect cell = list->visualRect(list->model()->index(r, 0));
      EXPECT_TRUE(cell.top() >= 0 && cell.bottom() < list->viewport()->height()) << "row " << r;
    }
  }
  bool lastColumnShown() const {
    const QRect last = list->visualRect(list->model()->index(0, 5));
    return last.left() >= 0 && last.right() < list->viewport()->width();
  }

  rt::Window* w = nullptr;
  QTableView* list = nullptr;
  int n = 0;
};

}  // namespace

TEST_F(QtListScroll, ColumnsWiderThanTheListScrollSidewaysUnderABar) {
  QScrollBar* bar = list->horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_FALSE(lastColumnShown());
  expectAllRowsShown();

  bar->setValue(bar->maximum());
  EXPECT_TRUE(lastColumnShown());
  EXPECT_EQ(list->horizontalHeader()->sectionViewportPosition(5), list->visualRect(list->model()->index(0, 5)).left());
  expectAllRowsShown();

  // A new page of rows from the program keeps the columns where they were,
  // whichever row it highlights (a line or page move, a rebuild).
  for (int row : {0, 3, 1, 4}) {
    SCOPED_TRACE(row);
    if (row > 0) w->setSelected(n, row);
    w->display(n);
    QTest::qWait(20);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(lastColumnShown());
    expectAllRowsShown();
  }
}

// A column is at least as wide as what its picture shows: a number's or a
// pattern's every position, a short code's every character.
TEST_F(QtListScroll, AColumnHoldsItsPicturesFullWidth) {
  w->setText(n, "20L(2)|~Company~@s20@20L(2)|~Zip~@s5@24R(2)|~Number~@n9@30L(2)|~Fax~@P(###)###-####P@");
  w->display(n);
  ASSERT_TRUE(waitFor([&] { return list->model()->columnCount() == 4; }));
  QTest::qWait(20);
  const QFontMetrics metrics(list->font());
  const int indent = 3;   // 2 dialog units at least
  EXPECT_EQ(list->columnWidth(0), list->horizontalHeader()->sectionSize(0));
  EXPECT_LT(list->columnWidth(0), metrics.horizontalAdvance("Acme 1") * 2);   // a name keeps its width
  EXPECT_GE(list->columnWidth(1), metrics.horizontalAdvance("00000") + indent + 2);
  EXPECT_GE(list->columnWidth(2), metrics.horizontalAdvance("000000000") + indent + 2);
  EXPECT_GE(list->columnWidth(3), metrics.horizontalAdvance("(000)000-0000") + indent + 2);
  // A screen reader hears a number without the blanks that right-align it.
  const QModelIndex number = list->model()->index(0, 2);
  const QString shown = list->model()->data(number).toString();
  EXPECT_EQ(list->model()->data(number, Qt::AccessibleTextRole).toString(), shown.trimmed());
  EXPECT_NE(shown, shown.trimmed()) << shown.toStdString();
  // What the zip column shows is all of it.
  const QString zip = list->model()->data(list->model()->index(0, 1)).toString();
  EXPECT_EQ(zip, "Main ");
}

TEST_F(QtListScroll, LeftAndRightKeysScrollSidewaysAndTellTheProgramNothing) {
  QScrollBar* bar = list->horizontalScrollBar();
  list->setFocus();
  for (int i = 0; i < 40 && bar->value() < bar->maximum(); ++i) QTest::keyClick(list, Qt::Key_Right);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(lastColumnShown());
  for (int i = 0; i < 40 && bar->value() > 0; ++i) QTest::keyClick(list, Qt::Key_Left);
  EXPECT_EQ(bar->value(), 0);

  // A key the program does hear of, to know that the keys before it went nowhere.
  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_TRUE(waitFor([] { return !events.empty(); }));
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{rt::event::ScrollDown, n}}));
  EXPECT_EQ(w->control(n)->selected, 0);
}

TEST_F(QtListScroll, ColumnsThatFitShowNoBar) {
  w->setText(n, "40L(2)|~Company~@s20@40L(2)|~Street~@s20@");
  w->display(n);
  ASSERT_TRUE(waitFor([&] { return list->model()->columnCount() == 2; }));
  QTest::qWait(20);
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
  expectAllRowsShown();
}
