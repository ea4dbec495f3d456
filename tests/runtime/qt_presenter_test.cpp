// The Qt presenter draws what the model holds and hands the user's input back:
// the frame and its menus, names for screen readers, typing into an entry,
// message boxes, a paged list, the close box and the frame's Exit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/dialog.h"
#include "runtime/qt/application.h"
#include "runtime/threads.h"
#include "runtime/window.h"
#include "support/qt_wait.h"

namespace {

using testsupport::modelWindow;
using testsupport::subWindowTitled;
using testsupport::waitFor;

// The entry ?COMPANY is bound to this, so a test can see when typed text has been accepted.
rt::Str<30> company;
// Zero means no answer yet; the tests wait for it to change before they compare it with a button.
int answered = 0;
// Starts at -1 because 0 is a real answer: the menu was dismissed without a choice.
int popped = -1;           // the pop-up menu's answer
std::string chosenFile;    // the file dialog's answer
bool fileChosen = false;
// (event, field) as each window's procedure received them, by window title.
std::map<std::string, std::vector<std::pair<int, int>>> events;
// Each run of customer() takes the next title, and once they run out it falls back to "Customer".
// Distinct titles keep the windows' event logs apart.
std::vector<std::string> titles;   // of the customer windows to open, in turn
std::size_t opened = 0;

// Rows are numbered from 1 on the runtime's side, so row 1 is rows[0]. The tests add rows to the
// vector directly and then display the list again.
struct Names : rt::ListSource {
  std::vector<rt::Str<20>> rows{rt::Str<20>("Ann"), rt::Str<20>("Bob"), rt::Str<20>("Cy")};
  int rowCount() override { return static_cast<int>(rows.size()); }
  rt::FieldRef cell(int row, int) override { return rows[static_cast<std::size_t>(row - 1)]; }
};
Names names;

rt::ControlDef control(rt::Kind kind, const char* equate, const char* text, rt::Rect at = {}) {
  rt::ControlDef d;
  d.kind = kind;
  d.equate = equate;
  d.text = text;
  d.at = at;
  return d;
}

// Exit and Tile carry standard actions, which is why program() can run an empty accept loop and
// still react to them.
rt::WindowDef frameDefinition() {
  rt::WindowDef w;
  w.structure = "TEST$FRAME";
  w.title = "Application";
  w.at = {-1, -1, 310, 190};
  w.frame = true;
  w.mdi = false;
  rt::ControlDef exit = control(rt::Kind::MenuItem, "?EXIT", "E&xit");
  exit.message = "Exit this application";
  exit.action = rt::StdAction::Close;
  rt::ControlDef file = control(rt::Kind::Menu, "?FILEMENU", "&File");
  file.children = {exit};
  rt::ControlDef tile = control(rt::Kind::MenuItem, "?TILE", "T&ile");
  tile.action = rt::StdAction::Tile;
  rt::ControlDef windows = control(rt::Kind::Menu, "", "&Window");
  windows.children = {tile};
  w.menu = {file, windows};
  return w;
}

// The order of the controls matters to the tests. The prompt stands before its entry and becomes
// the entry's label, Save follows the entry in the tab order, and Save comes before Find, so it is
// the first push button found and Find the second.
rt::WindowDef customerDefinition(const std::string& title) {
  rt::WindowDef w;
  w.structure = "TEST$CUSTOMER";
  w.title = title;
  w.at = {4, 4, 200, 100};
  rt::ControlDef entry = control(rt::Kind::Entry, "?COMPANY", "", {60, 8, 120, 12});
  entry.picture = "s30";
  entry.use = company;
  rt::ControlDef list = control(rt::Kind::List, "?NAMES", "60L(2)|~Name~@s20@", {8, 40, 150, 46});
  list.from = &names;
  list.vscroll = true;
  rt::ControlDef save = control(rt::Kind::Button, "?SAVE", "&Save", {8, 24, 45, 14});
  // Enter in the entry presses this button, once the entry itself has been accepted.
  save.isDefault = true;
  w.resizable = true;
  w.controls = {control(rt::Kind::Prompt, "?COMPANY:PROMPT", "&Company:", {8, 8}), entry, save, list,
                control(rt::Kind::Button, "?FIND", "&Find...", {60, 24, 45, 14})};
  return w;
}

// Logs every event before acting on it. A message box, file dialog or pop-up holds this procedure
// until it is answered, and a test can already see the event that raised it.
void customer() {
  const std::string title = opened < titles.size() ? titles[opened] : "Customer";
  ++opened;
  rt::Window window(customerDefinition(title));
  window.open();
  while (window.accept()) {
    events[title].emplace_back(window.event(), window.field());
    if (window.accepted() == window.number("?SAVE")) {
      answered = rt::message({"Save the changes?", "Confirm", rt::Icon::Question,
                              rt::button::Yes + rt::button::No + rt::button::Cancel, rt::button::Yes});
    }
    // chosenFile receives the path and fileChosen tells whether one was picked, so tests wait on
    // the flag before they read the path.
    if (window.accepted() == window.number("?FIND"))
      fileChosen = rt::chooseFile({"Pick a Cover Page", "", "Cover Pages|*.cvp|All Files|*.*", 0}, chosenFile);
    // A left click selects a row too and raises the same event, so the key code is what tells a
    // right click apart. In the menu text, ~ disables an item and - is a separator.
    if (window.event() == rt::event::NewSelection && window.field() == window.number("?NAMES") &&
        rt::keyCode() == rt::key::MouseRight)
      popped = rt::popup("&Insert|~&Change|-|&Delete");
  }
}

// A window whose timer ticks every 20 ms; it closes itself after three ticks.
void ticker() {
  rt::WindowDef w;
  w.structure = "TEST$TICKER";
  w.title = "Ticker";
  w.at = {150, 4, 80, 30};
  w.timer = 2;
  rt::Window window(w);
  window.open();
  int ticks = 0;
  while (window.accept()) {
    events["Ticker"].emplace_back(window.event(), window.field());
    // The count goes up on timer events alone, because && skips ++ticks for the others. Comparing
    // with == posts the close once, on the third tick.
    if (window.event() == rt::event::Timer && ++ticks == 3) window.post(rt::event::CloseWindow);
  }
}

// The frame is opened before the customer window is started, as the child window is shown inside
// it.
void program() {
  rt::Window frame(frameDefinition());
  frame.open();
  rt::start(customer, 25000);
  while (frame.accept()) {
  }
}


// Null while no visible main window has the title, so it can be polled during startup and after
// closing.
QMainWindow* frameWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible() && m->windowTitle() == "Application") return m;
  return nullptr;
}

// Unlike the frame, a child window is matched by title alone, whether visible or not. Null also
// when there is no frame.
QMdiSubWindow* subWindow(const QString& title) {
  QMainWindow* frame = frameWindow();
  if (!frame) return nullptr;
  for (auto* sub : frame->findChildren<QMdiSubWindow*>())
    if (sub->windowTitle() == title) return sub;
  return nullptr;
}

QMdiSubWindow* customerWindow() { return subWindow("Customer"); }

// Asks for a visible box so that one already answered, but not yet destroyed, is not taken for a
// new one.
QMessageBox* messageBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
}


// Events of the window itself are counted with field 0. A title that has logged nothing gets an
// empty log from the map and counts as 0.
int countEvents(int event, int field, const std::string& title = "Customer") {
  int n = 0;
  for (const auto& e : events[title]) n += (e.first == event && e.second == field) ? 1 : 0;
  return n;
}

bool sawEvent(int event, int field, const std::string& title = "Customer") {
  return countEvents(event, field, title) > 0;
}

class QtPresenter : public testing::Test {
 protected:
  void SetUp() override {
    // These globals outlive a test, so they are reset before the program starts: customer() reads
    // titles and opened as soon as it runs.
    company.clear();
    answered = 0;
    popped = -1;
    chosenFile.clear();
    fileChosen = false;
    events.clear();
    titles = {"Customer", "Second"};
    opened = 0;
    // Drops the rows a test may have added, leaving Ann, Bob and Cy.
    names.rows.resize(3);
    rt::qt::install();
    rt::beginProgram(program);
    // Waits for the entry as well as the window, because the pointers below are taken once and
    // kept for the whole test.
    ASSERT_TRUE(waitFor([] { return customerWindow() && customerWindow()->findChild<QLineEdit*>(); }));
    sub = customerWindow();
    edit = sub->findChild<QLineEdit*>();
    // findChild gives the first push button, which is Save by the order in customerDefinition().
    save = sub->findChild<QPushButton*>();
    list = sub->findChild<QTableView*>();
    ASSERT_TRUE(save && list);
  }
  void TearDown() override {
    rt::resetThreads();
    rt::qt::uninstall();
    // Carries out pending deleteLater calls now; otherwise widgets of this test could still turn
    // up in the next test's searches.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QMdiSubWindow* sub = nullptr;
  QLineEdit* edit = nullptr;
  QPushButton* save = nullptr;
  QTableView* list = nullptr;
};

TEST_F(QtPresenter, FrameHasTheTitleMenusAndHints) {
  QMainWindow* frame = frameWindow();
  ASSERT_NE(frame, nullptr);
  const QList<QAction*> menus = frame->menuBar()->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), "&File");
  EXPECT_EQ(menus[1]->text(), "&Window");
  QAction* exit = menus[0]->menu()->actions().value(0);
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->text(), "E&xit");
  EXPECT_EQ(exit->statusTip(), "Exit this application");

  // The window menu lists the open child windows below its own items.
  QMenu* windows = menus[1]->menu();
  // Sent by hand, as Qt does just before a menu opens, so the window list can be checked without
  // showing the menu.
  emit windows->aboutToShow();
  QStringList texts;
  for (QAction* a : windows->actions()) texts << a->text();
  EXPECT_TRUE(texts.contains("T&ile"));
  EXPECT_TRUE(texts.contains("&1 Customer")) << texts.join(", ").toStdString();
}

TEST_F(QtPresenter, ControlsAreNamedForScreenReadersAndReachableByKeyboard) {
  EXPECT_EQ(sub->accessibleName(), "Customer");
  // The name comes from the prompt "&Company:", without the ampersand but with the colon. Save
  // below loses its ampersand in the same way while its visible text keeps it.
  EXPECT_EQ(edit->accessibleName(), "Company:");
  EXPECT_EQ(save->accessibleName(), "Save");
  EXPECT_EQ(save->text(), "&Save");
  QLabel* prompt = sub->findChild<QLabel*>();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->buddy(), edit);   // Alt+C reaches the entry
  EXPECT_EQ(edit->nextInFocusChain(), save);
  EXPECT_TRUE(save->focusPolicy() & Qt::TabFocus);
  EXPECT_TRUE(list->focusPolicy() & Qt::TabFocus);
}

TEST_F(QtPresenter, TypingReachesTheBoundVariableAndEnterPressesTheDefaultButton) {
  rt::Window* w = modelWindow("Customer");
  ASSERT_NE(w, nullptr);
  // Typing is not accepted key by key: a space typed at the end stays where
  // it is typed and the next letters follow it.
  QTest::keyClicks(edit, "Acme ");
  // Lets the event loop run between the two bursts of typing, so that a refresh which dropped the
  // trailing space would show up as "AcmeCo".
  QTest::qWait(50);
  QTest::keyClicks(edit, "Co");
  QTest::qWait(50);
  EXPECT_EQ(edit->text().toStdString(), "Acme Co");
  EXPECT_FALSE(sawEvent(rt::event::Accepted, w->number("?COMPANY"))) << "accepted while typing";
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(waitFor([] { return company.trimmed() == "Acme Co"; })) << company.trimmed();
  // The entry is accepted before the default button it made press.
  ASSERT_TRUE(waitFor([] { return messageBox() != nullptr; }));
  const auto& log = events["Customer"];
  // Position of the first Accepted event for a field, or the log's size when there is none. The
  // last check below shows that Save was found, and the one before it then shows that the entry
  // was found ahead of Save.
  auto at = [&](int field) {
    return std::find(log.begin(), log.end(), std::make_pair(rt::event::Accepted, field)) - log.begin();
  };
  EXPECT_LT(at(w->number("?COMPANY")), at(w->number("?SAVE")));
  EXPECT_LT(at(w->number("?SAVE")), static_cast<long>(log.size()));
}

TEST_F(QtPresenter, MessageBoxShowsCaptionAndButtonsAndAnswers) {
  // The box is raised by the window's procedure in answer to the click, so the test waits for it
  // instead of expecting it at once.
  save->click();
  ASSERT_TRUE(waitFor([] { return messageBox() != nullptr; }));
  QMessageBox* box = messageBox();
  EXPECT_EQ(box->windowTitle(), "Confirm");
  EXPECT_EQ(box->text(), "Save the changes?");
  EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
  box->button(QMessageBox::No)->click();
  ASSERT_TRUE(waitFor([] { return answered != 0; }));
  EXPECT_EQ(answered, rt::button::No);
}

// A message waits for the user: it shows the normal pointer even while the
// work that raised it had put up the busy one, which is back once it is answered.
bool busyAgain = false;
TEST_F(QtPresenter, AMessageRaisedDuringBusyWorkShowsTheNormalPointer) {
  busyAgain = false;
  // The lambda captures nothing and reports through globals, as rt::start is given plain
  // procedures elsewhere too.
  rt::start([] {
    rt::setCursor(rt::Cursor::Busy);
    answered = rt::message({"The file is locked.", "Error", rt::Icon::Exclamation});
    // Read right after the answer and before the pointer is set to normal, the one moment at which
    // the restored busy pointer can be seen.
    const QCursor* shown = QApplication::overrideCursor();
    busyAgain = shown && shown->shape() == Qt::WaitCursor;
    rt::setCursor(rt::Cursor::Normal);
  }, 25000);
  ASSERT_TRUE(waitFor([] { return messageBox() != nullptr; }));
  // Qt returns null when no override pointer is set, which is how the normal pointer shows itself
  // here.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  messageBox()->button(QMessageBox::Ok)->click();
  ASSERT_TRUE(waitFor([] { return answered != 0; }));
  EXPECT_TRUE(busyAgain);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A message without a caption has a blank title, never the program's name.
TEST_F(QtPresenter, AMessageWithoutACaptionHasABlankTitle) {
  rt::start([] { answered = rt::message({"Nothing was sent.", "", rt::Icon::Information}); }, 25000);
  ASSERT_TRUE(waitFor([] { return messageBox() != nullptr; }));
  EXPECT_FALSE(messageBox()->windowTitle().isEmpty());   // an empty one is the program's name
  // Together with the check above this asks for a title made of blanks: not empty, yet nothing
  // once trimmed.
  EXPECT_TRUE(messageBox()->windowTitle().trimmed().isEmpty());
  messageBox()->button(QMessageBox::Ok)->click();
  ASSERT_TRUE(waitFor([] { return answered != 0; }));
}

TEST_F(QtPresenter, EscapeOnAMessageBoxIsCancel) {
  save->click();
  ASSERT_TRUE(waitFor([] { return messageBox() != nullptr; }));
  // The box offers Cancel, and Qt treats that button as the answer to Escape.
  QTest::keyClick(messageBox(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([] { return answered != 0; }));
  EXPECT_EQ(answered, rt::button::Cancel);
}

TEST_F(QtPresenter, ListShowsItsRowsAndTurnsKeysAndClicksIntoEvents) {
  rt::Window* w = modelWindow("Customer");
  ASSERT_NE(w, nullptr);
  const int n = w->number("?NAMES");
  ASSERT_EQ(list->model()->rowCount(), 3);
  EXPECT_EQ(list->model()->data(list->model()->index(1, 0)).toString(), "Bob");
  EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "Name");
  // As many rows fit as the model counts, each fully shown.
  const int rowHeight = list->rowHeight(0);
  // Guards the agreement between the two sides: the number of rows the model counts, times the
  // drawn row height, must not exceed the room in the list.
  EXPECT_LE(rowHeight * w->visibleRows(n), list->viewport()->height());
  for (int r = 0; r < 3; ++r)
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(r, 0))));
  // The program's scroll bar sits inside the list's one frame.
  auto* box = qobject_cast<QFrame*>(list->parentWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(list->frameShape(), QFrame::NoFrame);
  // Only direct children are searched, because the table inside the box has scroll bars of its
  // own.
  ASSERT_NE(box->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
  EXPECT_TRUE(box->contentsRect().contains(box->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly)->geometry()));

  // The three rows are all in view, yet the key goes to the program as ScrollDown: paging is left
  // to the program here, in contrast to the longer list in the next test.
  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_TRUE(waitFor([&] { return sawEvent(rt::event::ScrollDown, n); }));

  const QRect second = list->visualRect(list->model()->index(1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  ASSERT_TRUE(waitFor([&] { return sawEvent(rt::event::NewSelection, n); }));
  // Qt counts rows from 0 and the model from 1, so a click on index 1 selects row 2.
  EXPECT_EQ(w->control(n)->selected, 2);
  EXPECT_EQ(rt::keyCode(), rt::key::MouseLeft);
}

// A list holding more rows than fit (a text shown whole) scrolls itself.
TEST_F(QtPresenter, ListWithMoreRowsThanFitScrollsThroughThemItself) {
  rt::Window* w = modelWindow("Customer");
  ASSERT_NE(w, nullptr);
  const int n = w->number("?NAMES");
  for (int i = 0; i < 7; ++i) names.rows.emplace_back("More " + std::to_string(i));
  // Adding to the vector does not touch the table; displaying the control brings it from 3 rows to
  // 10.
  w->display(n);
  ASSERT_EQ(list->model()->rowCount(), 10);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
  QTest::keyClick(list, Qt::Key_End);
  // One selection comes from the click on the first row and one from End. The list handles the key
  // itself, so no ScrollBottom may reach the program.
  ASSERT_TRUE(waitFor([&] { return countEvents(rt::event::NewSelection, n) == 2; }));
  EXPECT_EQ(w->control(n)->selected, 10);
  EXPECT_FALSE(sawEvent(rt::event::ScrollBottom, n));
  // Touching the viewport is enough: the last row has to come into view but may be partly cut off.
  EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->model()->index(9, 0))));
}

TEST_F(QtPresenter, ActivatingAnotherChildWindowGainsItFocus) {
  rt::start(customer, 25000);
  ASSERT_TRUE(waitFor([] { return subWindow("Second") != nullptr; }));
  QMdiArea* area = sub->mdiArea();
  ASSERT_TRUE(waitFor([&] { return area->activeSubWindow() == subWindow("Second"); }));
  // The first window has gained the focus some number of times while the windows opened, so later
  // checks count from here instead of from zero.
  const int before = countEvents(rt::event::GainFocus, 0);
  EXPECT_EQ(countEvents(rt::event::GainFocus, 0, "Second"), 1);   // from opening only

  area->setActiveSubWindow(sub);
  ASSERT_TRUE(waitFor([&] { return countEvents(rt::event::GainFocus, 0) == before + 1; }));
  // Closing the active window hands the focus back to the other one.
  area->setActiveSubWindow(subWindow("Second"));
  // One gain from opening and one from this activation make two.
  ASSERT_TRUE(waitFor([] { return countEvents(rt::event::GainFocus, 0, "Second") == 2; }));
  subWindow("Second")->close();
  ASSERT_TRUE(waitFor([] { return subWindow("Second") == nullptr; }));
  EXPECT_TRUE(waitFor([&] { return countEvents(rt::event::GainFocus, 0) == before + 2; }));
}

// The frame coming back from another program: its active child gains the
// focus, as when switching children (a browse then shows others' changes).
TEST_F(QtPresenter, TheFrameComingBackGainsItsActiveChildTheFocus) {
  QMdiArea* area = sub->mdiArea();
  area->setActiveSubWindow(sub);
  QWidget* frame = area->window();
  ASSERT_TRUE(waitFor([&] { return area->activeSubWindow() == sub; }));
  // Lets events still under way arrive first, so that they are not counted as a result of the ones
  // sent below.
  QTest::qWait(20);
  const int before = countEvents(rt::event::GainFocus, 0);
  // The activation events are sent directly to the frame, so the test does not depend on another
  // program really taking the focus.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(frame, &activate);   // active all along: nothing new
  QTest::qWait(20);
  EXPECT_EQ(countEvents(rt::event::GainFocus, 0), before);
  QEvent leave(QEvent::WindowDeactivate);
  // The frame must have been left before its return counts. This pair adds exactly one gain, while
  // the activation alone above added none.
  QApplication::sendEvent(frame, &leave);
  QApplication::sendEvent(frame, &activate);
  EXPECT_TRUE(waitFor([&] { return countEvents(rt::event::GainFocus, 0) == before + 1; }));
}

TEST_F(QtPresenter, WindowTimersTickUntilTheWindowCloses) {
  rt::start(ticker, 25000);
  ASSERT_TRUE(waitFor([] { return countEvents(rt::event::Timer, 0, "Ticker") == 3; }));
  ASSERT_TRUE(waitFor([] { return subWindow("Ticker") == nullptr; }));
  // Long enough for about five more ticks of 20 ms, so a timer that outlived its window would
  // raise the count above 3.
  QTest::qWait(100);
  EXPECT_EQ(countEvents(rt::event::Timer, 0, "Ticker"), 3);
}

// Finds a visible top-level menu, or null, which is also how the test notices that the pop-up has
// not opened yet.
QMenu* popupMenu() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) return m;
  return nullptr;
}

TEST_F(QtPresenter, RightClickOnAListShowsThePopupMenuThatAnswersTheItemChosen) {
  const QRect first = list->visualRect(list->model()->index(0, 0));
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, first.center());
  ASSERT_TRUE(waitFor([] { return popupMenu() != nullptr; }));
  QStringList texts;
  for (QAction* a : popupMenu()->actions()) texts << (a->isSeparator() ? "-" : a->text());
  // The ~ that marks Change as disabled is not part of its text; the next check looks at its
  // effect instead.
  EXPECT_EQ(texts, QStringList({"&Insert", "&Change", "-", "&Delete"}));
  EXPECT_FALSE(popupMenu()->actions()[1]->isEnabled());
  QMenu* menu = popupMenu();
  // Clicks the fourth action, Delete, at its place in the menu. Its answer is 3: Insert is 1, the
  // disabled Change still counts as 2, and the separator has no number.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[3]).center());
  ASSERT_TRUE(waitFor([] { return popped != -1; }));
  EXPECT_EQ(popped, 3);   // separators are not counted

  // Dismissed without a choice: 0.
  popped = -1;
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, first.center());
  ASSERT_TRUE(waitFor([] { return popupMenu() != nullptr; }));
  popupMenu()->close();
  ASSERT_TRUE(waitFor([] { return popped != -1; }));
  EXPECT_EQ(popped, 0);
}

TEST_F(QtPresenter, FileDialogOffersTheFiltersAndAnswersTheFullPath) {
  // In the test's own fresh folder: a folder shared by two runs at once could
  // go from under the dialog, whose "not found" box would then wait for ever.
  const QString dir = QDir::current().filePath("cover_pages");
  QDir().mkpath(dir);
  const QString file = dir + "/cover.cvp";
  QFile f(file);
  // The file has to exist, or the dialog would answer the typed path with its "not found" box.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  // Index 1 is Find, the second push button in customerDefinition().
  sub->findChildren<QPushButton*>().value(1)->click();
  QFileDialog* fd = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) fd = d;
    return fd != nullptr;
  }));
  EXPECT_EQ(fd->windowTitle(), "Pick a Cover Page");
  // The filter text is a row of pairs split by |, a description and then its pattern; each pair
  // becomes one Qt filter with the pattern in parentheses.
  EXPECT_EQ(fd->nameFilters(), QStringList({"Cover Pages (*.cvp)", "All Files (*.*)"}));
  // The user types the file's path and presses Open.
  auto* name = fd->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(file);
  // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
  // dialog's own version still runs.
  static_cast<QDialog*>(fd)->accept();
  ASSERT_TRUE(waitFor([] { return fileChosen; }));
  EXPECT_EQ(QString::fromStdString(chosenFile), QFileInfo(file).absoluteFilePath());
  QDir(dir).removeRecursively();
}

TEST_F(QtPresenter, ResizingAResizableWindowTellsTheModelInDialogUnits) {
  rt::Window* w = modelWindow("Customer");
  ASSERT_NE(w, nullptr);
  const rt::Rect before = w->geometry();
  EXPECT_FALSE(sawEvent(rt::event::Sized, 0));   // opening is no resize
  // The sizes here are pixels while the model keeps dialog units. The 120 by 60 added pixels must
  // come out as more than 40 by 20 units, which holds as long as a unit is under 3 pixels each
  // way.
  sub->resize(sub->width() + 120, sub->height() + 60);
  ASSERT_TRUE(waitFor([] { return sawEvent(rt::event::Sized, 0); }));
  EXPECT_GT(w->geometry().w, before.w + 40);
  EXPECT_GT(w->geometry().h, before.h + 20);
}

TEST_F(QtPresenter, CloseBoxAsksTheModelWhichClosesTheWindow) {
  // The close box leads to a CloseWindow event for the procedure, whose accept loop then ends. The
  // test checks both sides: the widget is gone and the model no longer knows the window.
  sub->close();
  ASSERT_TRUE(waitFor([] { return customerWindow() == nullptr; }));
  EXPECT_TRUE(sawEvent(rt::event::CloseWindow, 0));
  EXPECT_EQ(modelWindow("Customer"), nullptr);
}

TEST_F(QtPresenter, ExitEndsTheProgram) {
  // File is the first menu and Exit its first item. The customer window is still open at this
  // point, so Exit has to end its procedure as well as the frame's.
  QAction* exit = frameWindow()->menuBar()->actions().value(0)->menu()->actions().value(0);
  exit->trigger();
  ASSERT_TRUE(waitFor([] { return rt::programEnded(); }));
}

}  // namespace
