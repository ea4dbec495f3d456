// The frame under the Qt presenter: at the first start it has its defined
// size, afterwards the size, place and maximised state it was left in; and it
// grows to hold a child window that does not fit its workspace, never past
// the screen's available area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <deque>

#include "runtime/qt/application.h"
#include "runtime/qt/frame_memory.h"
#include "runtime/threads.h"
#include "runtime/window.h"
#include "support/qt_wait.h"

namespace {

using testsupport::shownFrame;
using testsupport::subWindowTitled;
using testsupport::waitFor;

// Hands window definitions to procedure(), which takes no arguments. A definition is added before
// each rt::start, and the started thread removes the one at the front.
std::deque<rt::WindowDef> toOpen;

void procedure() {
  rt::Window w(toOpen.front());
  toOpen.pop_front();
  w.open();
  while (w.accept()) {
  }
}

class QtFrame : public testing::Test {
 protected:
  void SetUp() override {
    // Clears what an earlier run may have stored, so that the first start finds no remembered
    // frame.
    QSettings("zentil", "zentil").clear();
    rt::qt::setFrameMemory(true);
  }
  void TearDown() override {
    // Stops before the settings are cleared, so that what was kept of this frame goes too.
    stop();
    rt::qt::setFrameMemory(false);
    QSettings("zentil", "zentil").clear();
  }
  QMainWindow* start() {
    rt::qt::install();
    rt::beginProgram(testsupport::frameOnlyProgram);
    // Returns null instead of asserting, because ASSERT macros need a function that returns
    // nothing; the callers check the pointer.
    if (!waitFor([] { return shownFrame() != nullptr; })) return nullptr;
    QTest::qWait(20);
    return shownFrame();
  }
  // Ends the program as the frame's close ends it.
  void stop() {
    rt::resetThreads();
    rt::qt::uninstall();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(QtFrame, OpensAtItsSizeFirstAndThenWhereTheUserLeftIt) {
  QMainWindow* frame = start();
  ASSERT_NE(frame, nullptr);
  // Measured from the shown frame, since its size in pixels depends on the desktop's font.
  const QSize defined = frame->size();
  const QRect screen = frame->screen()->availableGeometry();
  // Differs from the first start in both place and size, so neither can match by chance.
  const QRect left(screen.topLeft() + QPoint(37, 23), defined + QSize(120, 80));
  frame->setGeometry(left);
  QTest::qWait(20);
  stop();

  // stop() deletes the old frame, so the pointer has to be fetched again after each start.
  frame = start();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->geometry(), left);
  frame->showMaximized();
  ASSERT_TRUE(waitFor([&] { return frame->isMaximized(); }));
  stop();

  frame = start();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(waitFor([&] { return frame->isMaximized(); }));
  stop();

  // Nothing kept: the defined size again.
  QSettings("zentil", "zentil").clear();
  frame = start();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->size(), defined);
}

TEST_F(QtFrame, GrowsToHoldAChildThatDoesNotFitUpToTheScreen) {
  QMainWindow* frame = start();
  ASSERT_NE(frame, nullptr);
  QMdiArea* area = frame->findChild<QMdiArea*>();
  const QSize before = frame->size();
  struct Case { const char* title; rt::Rect at; bool fits; };
  // The three windows open one after another in the same frame and stay open, so each needs a
  // title of its own to be found by. "Wide" has to make the frame grow, while "Huge" is too large
  // for it to hold.
  for (const Case c : {Case{"Small", {0, 0, 100, 60}, true}, Case{"Wide", {0, 0, 410, 200}, true},
                       Case{"Huge", {0, 0, 4000, 3000}, false}}) {
    SCOPED_TRACE(c.title);
    rt::WindowDef w;
    w.structure = "GROW$WINDOW";
    w.title = c.title;
    w.at = c.at;
    toOpen.push_back(w);
    rt::start(procedure, 25000);
    ASSERT_TRUE(waitFor([&] { return subWindowTitled(c.title) && subWindowTitled(c.title)->isVisible(); }));
    QTest::qWait(20);
    const QSize child = subWindowTitled(c.title)->size();
    const QSize room = area->contentsRect().size();
    // Compares the outcome with c.fits in both directions, so "Huge" fails if it is reported as
    // fitting.
    EXPECT_EQ(child.width() <= room.width() && child.height() <= room.height(), c.fits)
        << child.width() << "x" << child.height() << " in " << room.width() << "x" << room.height();
    // frameGeometry() includes the title bar and borders, so these have to stay within the
    // available area as well.
    EXPECT_TRUE(frame->screen()->availableGeometry().contains(frame->frameGeometry()));
  }
  // The width has to have grown, while the height may have stayed as it was.
  EXPECT_GT(frame->width(), before.width());
  EXPECT_EQ(frame->height() >= before.height(), true);
}

}  // namespace
