// Windows a user can work in under the Qt presenter: where a window at no
// place of its own opens, what Esc does in a window, spin boxes, access
// letters and text set through the accessibility interface.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <deque>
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

std::deque<rt::WindowDef> toOpen;   // the windows the next started procedures open, in turn
std::map<std::string, std::vector<std::pair<int, int>>> events;   // (event, field) by window title
rt::Str<30> typed;
rt::Long page = 1;
std::string askingTitle;   // the window whose Cancel shows a message and ends it

rt::ControlDef control(rt::Kind kind, const char* equate, const char* text, rt::Rect at) {
  rt::ControlDef d;
  d.kind = kind;
  d.equate = equate;
  d.text = text;
  d.at = at;
  return d;
}

rt::WindowDef window(const char* title, rt::Rect at, bool withCancel) {
  rt::WindowDef w;
  w.structure = std::string("USE$") + title;
  w.title = title;
  w.at = at;
  rt::ControlDef entry = control(rt::Kind::Entry, "?NAME", "", {50, 8, 90, 12});
  entry.picture = "s30";
  entry.use = typed;
  w.controls = {control(rt::Kind::Prompt, "?NAME:PROMPT", "&Name:", {8, 8, 40, 10}), entry,
                control(rt::Kind::Button, "?OK", "OK", {50, 30, 40, 14})};
  if (withCancel) w.controls.push_back(control(rt::Kind::Button, "?CANCEL", "Cancel", {96, 30, 40, 14}));
  return w;
}

// Opens the next window of `toOpen` and records its events; a close goes
// through as usual, so Esc as the close box ends the window.
void procedure() {
  if (toOpen.empty()) return;
  rt::WindowDef def = toOpen.front();
  toOpen.pop_front();
  const std::string title = def.title;
  rt::Window w(def);
  w.open();
  while (w.accept()) {
    events[title].emplace_back(w.event(), w.field());
    // Cancel in a window named for it asks first and then ends the window, as
    // a form does after a failed save.
    if (title == askingTitle && w.accepted() == w.number("?CANCEL")) {
      rt::message({"Gone elsewhere.", "Save", rt::Icon::Exclamation, rt::button::Ok, rt::button::Ok});
      break;
    }
    // OK opens the next window waiting on this window's thread, as a dialog.
    if (w.accepted() == w.number("?OK") && !toOpen.empty()) procedure();
  }
}

// The frame, with a File menu whose letter child windows share.
void program() {
  rt::WindowDef f;
  f.structure = "USE$FRAME";
  f.title = "Application";
  f.at = {-1, -1, 400, 240};
  f.frame = true;
  f.mdi = false;
  rt::ControlDef exit = control(rt::Kind::MenuItem, "?EXIT", "E&xit", {});
  exit.action = rt::StdAction::Close;
  rt::ControlDef file = control(rt::Kind::Menu, "?FILEMENU", "&File", {});
  file.children = {exit};
  f.menu = {file};
  rt::Window frame(f);
  frame.open();
  while (frame.accept()) {
  }
}

QMainWindow* frameWindow() { return testsupport::shownFrame(); }

QWidget* topLevelTitled(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

bool saw(const std::string& title, int event, int field) {
  for (const auto& e : events[title])
    if (e.first == event && e.second == field) return true;
  return false;
}

class QtWindowUse : public testing::Test {
 protected:
  void SetUp() override {
    toOpen.clear();
    events.clear();
    typed.clear();
    page = 1;
    askingTitle.clear();
    rt::qt::install();
    rt::beginProgram(program);
    ASSERT_TRUE(waitFor([] { return testsupport::shownFrame() != nullptr; }));
    area = testsupport::shownFrame()->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
  }
  void TearDown() override {
    rt::resetThreads();
    rt::qt::uninstall();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QMdiSubWindow* open(const rt::WindowDef& def) {
    toOpen.push_back(def);
    rt::start(procedure, 25000);
    return testsupport::shownSubWindow(def.title);
  }
  bool inside(QMdiSubWindow* sub) const {
    return area->viewport()->rect().contains(QRect(sub->pos(), sub->size()));
  }
  QMdiArea* area = nullptr;
};

TEST_F(QtWindowUse, AWindowAtNoPlaceOfItsOwnCascadesFromTheActiveOneAndStaysInsideTheWorkspace) {
  QMdiSubWindow* first = open(window("First", {-1, -1, 150, 60}, true));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(inside(first));

  QMdiSubWindow* second = open(window("Second", {-1, -1, 150, 60}, true));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(inside(second));
  EXPECT_GT(second->x(), first->x());   // one step down and right of the one active before
  EXPECT_GT(second->y(), first->y());
  EXPECT_LT(second->x() - first->x(), 60);

  // Next to a window at the right edge, the new one is moved back inside.
  QMdiSubWindow* right = open(window("Right", {250, 150, 150, 60}, true));
  ASSERT_NE(right, nullptr);
  ASSERT_TRUE(waitFor([&] { return area->activeSubWindow() == right; }));
  QMdiSubWindow* fourth = open(window("Fourth", {-1, -1, 150, 60}, true));
  ASSERT_NE(fourth, nullptr);
  EXPECT_TRUE(inside(fourth)) << fourth->x() << "," << fourth->y() << " in " << area->viewport()->width() << "x"
                              << area->viewport()->height();
}

TEST_F(QtWindowUse, EscPressesTheCancelButtonWhereThereIsOneElseTheCloseBox) {
  QMdiSubWindow* form = open(window("Form", {-1, -1, 150, 60}, true));
  ASSERT_NE(form, nullptr);
  rt::Window* w = modelWindow("Form");
  ASSERT_NE(w, nullptr);
  auto* edit = form->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return saw("Form", rt::event::Accepted, w->number("?CANCEL")); }));
  EXPECT_FALSE(saw("Form", rt::event::CloseWindow, 0));   // the procedure decides what Cancel does

  // A disabled Cancel is not pressed: Esc is then the close box.
  w->disable(w->number("?CANCEL"));
  QTest::qWait(20);
  QTest::keyClick(edit, Qt::Key_Escape);
  ASSERT_TRUE(waitFor([] { return subWindowTitled("Form") == nullptr; }));
  EXPECT_TRUE(saw("Form", rt::event::CloseWindow, 0));

  // A window without a Cancel button closes, also with the focus on no control.
  QMdiSubWindow* browse = open(window("Browse", {-1, -1, 150, 60}, false));
  ASSERT_NE(browse, nullptr);
  browse->widget()->setFocus();
  QTest::keyClick(browse->widget(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([] { return subWindowTitled("Browse") == nullptr; }));
  EXPECT_TRUE(saw("Browse", rt::event::CloseWindow, 0));
}

TEST_F(QtWindowUse, ADialogOfItsOwnStandsOverItsWindowAndAProgressWindowInTheScreensMiddle) {
  QMdiSubWindow* owner = open(window("Owner", {10, 10, 150, 60}, true));
  ASSERT_NE(owner, nullptr);
  rt::WindowDef dialog = window("Jump", {-1, -1, 120, 50}, true);
  dialog.mdi = false;
  toOpen.push_back(dialog);
  rt::Window* w = modelWindow("Owner");
  w->userAccept(w->number("?OK"));   // the owner's procedure opens the dialog
  ASSERT_TRUE(waitFor([] { return topLevelTitled("Jump") != nullptr; }));
  QWidget* jump = topLevelTitled("Jump");
  const QRect screen = jump->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(jump->frameGeometry())) << jump->x() << "," << jump->y();
  const QPoint ownerCentre = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size()).center();   // the child window
  EXPECT_LT((jump->frameGeometry().center() - ownerCentre).manhattanLength(), 40);

  rt::WindowDef progress = window("Progress", {0, 0, 100, 40}, true);
  progress.mdi = false;
  progress.centered = true;
  toOpen.push_back(progress);
  rt::start(procedure, 25000);
  ASSERT_TRUE(waitFor([] { return topLevelTitled("Progress") != nullptr; }));
  QWidget* bar = topLevelTitled("Progress");
  EXPECT_LT((bar->geometry().center() - bar->screen()->availableGeometry().center()).manhattanLength(), 4);
}

QMessageBox* shownMessage() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
}

// A form gives the window it was opened from back when it closes, also when a
// message closed it and when other windows were made after that one.
TEST_F(QtWindowUse, AClosedFormMakesTheWindowItCameFromActiveAgain) {
  QMdiSubWindow* about = open(window("About", {-1, -1, 150, 60}, false));
  QMdiSubWindow* browse = open(window("Browse", {-1, -1, 150, 60}, true));
  QMdiSubWindow* other = open(window("Other", {-1, -1, 150, 60}, false));
  ASSERT_TRUE(about && browse && other);
  area->setActiveSubWindow(browse);
  rt::Window* b = modelWindow("Browse");
  for (const bool byMessage : {false, true}) {
    SCOPED_TRACE(byMessage ? "closed after a message" : "closed");
    askingTitle = byMessage ? "Form" : "";
    toOpen.push_back(window("Form", {-1, -1, 150, 60}, true));
    b->userAccept(b->number("?OK"));   // the browse's procedure opens the form
    QMdiSubWindow* form = testsupport::shownSubWindow("Form");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitFor([&] { return area->activeSubWindow() == form; }));
    rt::Window* f = modelWindow("Form");
    if (byMessage) {
      f->userAccept(f->number("?CANCEL"));
      ASSERT_TRUE(waitFor([] { return shownMessage() != nullptr; }));
      shownMessage()->button(QMessageBox::Ok)->click();
    } else {
      f->userClose();
    }
    ASSERT_TRUE(waitFor([] { return subWindowTitled("Form") == nullptr; }));
    ASSERT_TRUE(waitFor([&] { return area->activeSubWindow() != nullptr; }));
    QTest::qWait(50);
    EXPECT_EQ(area->activeSubWindow(), browse) << area->activeSubWindow()->windowTitle().toStdString();
  }
}

// A window behind the active one that puts its focus on a control (the about
// window's list, after the first start's form opened over it) stays behind,
// and the control has the focus once the user makes that window active.
TEST_F(QtWindowUse, AWindowBehindTheActiveOneTakesItsFocusOnlyWhenMadeActive) {
  QMdiSubWindow* back = open(window("Back", {-1, -1, 150, 60}, true));
  QMdiSubWindow* front = open(window("Front", {-1, -1, 150, 60}, true));
  ASSERT_TRUE(back && front);
  ASSERT_TRUE(waitFor([&] { return area->activeSubWindow() == front; }));
  rt::Window* b = modelWindow("Back");
  QPushButton* cancel = nullptr;
  for (QPushButton* button : back->findChildren<QPushButton*>())
    if (button->text() == "Cancel") cancel = button;
  ASSERT_NE(cancel, nullptr);
  b->select(b->number("?CANCEL"));
  QTest::qWait(50);
  QApplication::setActiveWindow(frameWindow());   // the frame made active again, as a window manager does
  QTest::qWait(50);
  EXPECT_EQ(area->activeSubWindow(), front) << area->activeSubWindow()->windowTitle().toStdString();
  EXPECT_TRUE(front->isAncestorOf(QApplication::focusWidget()));

  area->setActiveSubWindow(back);
  ASSERT_TRUE(waitFor([&] { return cancel->hasFocus(); }));
}

// A spin box takes any number its picture's positions hold and, when it is
// left, puts one outside its range to the nearest bound.
TEST_F(QtWindowUse, ASpinBoxTakesANumberPastItsRangeAndSetsItToTheNearestBound) {
  rt::WindowDef def = window("Pages", {-1, -1, 150, 60}, true);
  rt::ControlDef spin = control(rt::Kind::Spin, "?PAGE", "", {50, 46, 40, 12});
  spin.picture = "n4";
  spin.use = page;
  spin.low = 1;
  spin.high = 91;
  def.controls.insert(def.controls.begin() + 2, spin);
  QMdiSubWindow* sub = open(def);
  ASSERT_NE(sub, nullptr);
  rt::Window* w = modelWindow("Pages");
  auto* box = sub->findChild<QSpinBox*>();
  ASSERT_TRUE(w && box);
  const int n = w->number("?PAGE");

  struct Case {
    const char* typed;
    const char* shownWhileTyping;
    int taken;
  };
  for (const Case& c : {Case{"99999", "9999", 91}, Case{"0", "0", 1}, Case{"42", "42", 42}}) {
    SCOPED_TRACE(c.typed);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, c.typed);
    EXPECT_EQ(box->text(), c.shownWhileTyping);   // nothing refused within the picture's positions
    QTest::keyClick(box, Qt::Key_Tab);            // the box is left
    ASSERT_TRUE(waitFor([&] { return page == c.taken; })) << page;
    ASSERT_TRUE(waitFor([&] { return box->value() == c.taken; }));
  }
  EXPECT_TRUE(saw("Pages", rt::event::Rejected, n));
  // The arrows step within the range and stop at its bounds.
  w->setRange(n, 1, 43);
  QTest::qWait(20);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Up);
  ASSERT_TRUE(waitFor([] { return page == 43; }));
  QTest::keyClick(box, Qt::Key_Up);
  QTest::qWait(50);
  EXPECT_EQ(page, 43);
  EXPECT_EQ(box->value(), 43);

  // A box as narrow as the preview's Across box shows its two digits whole.
  w->setGeometry(n, {50, 46, 20, 12});
  QTest::qWait(50);
  auto* edit = box->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance("43") + 4, edit->width());
}

QMenu* openMenu() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) return m;
  return nullptr;
}

// The frame's menu bar shares its letters with the active child window, whose
// own menu, prompts and buttons answer them first.
TEST_F(QtWindowUse, AnAccessLetterTheFrameSharesReachesTheActiveWindowsOwnMenuOrPrompt) {
  rt::WindowDef preview = window("Preview", {-1, -1, 150, 60}, false);
  rt::ControlDef print = control(rt::Kind::MenuItem, "?PRINT", "&Print", {});
  rt::ControlDef file = control(rt::Kind::Menu, "?PFILEMENU", "&File", {});
  file.children = {print};
  preview.menu = {file};
  QMdiSubWindow* sub = open(preview);
  ASSERT_NE(sub, nullptr);
  QMenuBar* own = sub->findChild<QMenuBar*>();
  ASSERT_NE(own, nullptr);
  QApplication::setActiveWindow(frameWindow());
  sub->findChild<QLineEdit*>()->setFocus();
  for (int press = 0; press < 2; ++press) {   // every press, not every other one
    SCOPED_TRACE(press);
    QTest::keyClick(sub->findChild<QLineEdit*>(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(waitFor([] { return openMenu() != nullptr; }));
    QMenu* menu = openMenu();
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text(), "&Print");
    menu->close();
    ASSERT_TRUE(waitFor([] { return openMenu() == nullptr; }));
  }

  // A prompt with the frame's letter: Alt+F reaches its entry.
  rt::WindowDef form = window("Form", {-1, -1, 150, 60}, true);
  form.controls[0].text = "&Fax:";
  QMdiSubWindow* formSub = open(form);
  ASSERT_NE(formSub, nullptr);
  QLineEdit* entry = formSub->findChild<QLineEdit*>();
  QApplication::setActiveWindow(frameWindow());
  formSub->findChild<QPushButton*>()->setFocus();
  QTest::keyClick(formSub->findChild<QPushButton*>(), Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(waitFor([&] { return entry->hasFocus(); }));
  EXPECT_EQ(openMenu(), nullptr);
}

// A prompt that comes after its entry in the window's order still labels it.
TEST_F(QtWindowUse, APromptAfterItsEntryLabelsIt) {
  rt::WindowDef def = window("City", {-1, -1, 150, 60}, true);
  std::swap(def.controls[0], def.controls[1]);   // the entry, then "&Name:"
  QMdiSubWindow* sub = open(def);
  ASSERT_NE(sub, nullptr);
  QLabel* prompt = sub->findChild<QLabel*>();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->buddy(), sub->findChild<QLineEdit*>());
  EXPECT_EQ(prompt->text(), "&Name:");
}

// Voice control and on-screen keyboards set an entry's text through the
// accessibility interface: the variable takes it as if it had been typed.
TEST_F(QtWindowUse, TextSetThroughTheAccessibilityInterfaceReachesTheVariable) {
  QMdiSubWindow* sub = open(window("Form", {-1, -1, 150, 60}, true));
  ASSERT_NE(sub, nullptr);
  QLineEdit* entry = sub->findChild<QLineEdit*>();
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(entry);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->text(QAccessible::Name), "Name:");
  face->setText(QAccessible::Value, "Zed Co");
  ASSERT_TRUE(waitFor([] { return typed.trimmed() == "Zed Co"; })) << typed.trimmed();
  EXPECT_EQ(entry->text(), "Zed Co");
  // The window's frame and the window inside it carry its title.
  EXPECT_EQ(sub->accessibleName(), "Form");
  EXPECT_EQ(sub->widget()->accessibleName(), "Form");
}

// A button pressed while the focus stays in an entry (a screen reader's press,
// voice control) takes what was typed there first.
TEST_F(QtWindowUse, AButtonPressedWithoutLeavingAnEntryTakesItsTypingFirst) {
  QMdiSubWindow* sub = open(window("Form", {-1, -1, 150, 60}, true));
  ASSERT_NE(sub, nullptr);
  rt::Window* w = modelWindow("Form");
  QLineEdit* entry = sub->findChild<QLineEdit*>();
  entry->setFocus();
  QTest::keyClicks(entry, "Acme");
  QPushButton* ok = nullptr;
  for (QPushButton* b : sub->findChildren<QPushButton*>())
    if (b->text() == "OK") ok = b;
  ASSERT_NE(ok, nullptr);
  ok->click();   // the focus does not move
  ASSERT_TRUE(waitFor([&] { return saw("Form", rt::event::Accepted, w->number("?OK")); }));
  EXPECT_EQ(typed.trimmed(), "Acme");
  const auto& log = events["Form"];
  const auto at = [&](int field) {
    return std::find(log.begin(), log.end(), std::make_pair(rt::event::Accepted, field)) - log.begin();
  };
  EXPECT_LT(at(w->number("?NAME")), at(w->number("?OK")));
}

}  // namespace
