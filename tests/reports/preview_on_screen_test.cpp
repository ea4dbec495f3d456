// The preview under the Qt presenter: thumbnails draw their pages, a click on
// one zooms to it in a scrolling view, and the spin arrows reach the model as
// arrows.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QScrollArea>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>

#include "reports/report_preview.h"
#include "runtime/qt/application.h"
#include "runtime/threads.h"
#include "runtime/window.h"
#include "tests/reports/report_fixture.h"
#include "support/qt_wait.h"

namespace {

using testsupport::modelWindow;
using testsupport::subWindowTitled;
using testsupport::waitFor;

// The program start takes a function without arguments, so the queue reaches the preview through
// this pointer. It points into the fixture's pages and is valid only while they exist.
PreviewQueueType* onScreen = nullptr;
void ShowPreview() { REPORTPREVIEW(*onScreen); }


QMainWindow* PreviewWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible() && m->windowTitle() == "Report Preview") return m;
  return nullptr;
}


// The clickable pictures: the pointing hand is over them.
std::vector<QWidget*> Pictures(QWidget* top) {
  // Asking for a cursor set on the widget itself leaves out children that merely inherit the hand
  // from their parent, which would be counted as extra pictures.
  std::vector<QWidget*> found;
  for (QWidget* w : top->findChildren<QWidget*>())
    if (w->isVisible() && w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor)
      found.push_back(w);
  return found;
}

// How much of the widget's picture is darker than light grey.
double InkShare(QWidget* w) {
  const QImage shot = w->grab().toImage();
  long ink = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ink += qGray(shot.pixel(x, y)) < 160 ? 1 : 0;
  // An empty grab gives 0 instead of a division by zero. As a share, 300 dark pixels in a 100 by
  // 100 picture give 0.03.
  return shot.isNull() ? 0 : double(ink) / (shot.width() * shot.height());
}

class PreviewOnScreen : public report_test::InFreshFolder {
 protected:
  void SetUp() override {
    InFreshFolder::SetUp();
    // The pages and the pointer to them must be ready before the program starts, and the presenter
    // installed, or the preview would have no queue to read and no window on screen.
    pages_ = std::make_unique<report_test::Pages>(3);
    onScreen = &pages_->queue;
    rt::qt::install();
    rt::beginProgram(ShowPreview);
    ASSERT_TRUE(waitFor([] { return PreviewWindow() && modelWindow("Report Preview") && !Pictures(PreviewWindow()).empty(); }));
  }
  void TearDown() override {
    // The program ends first, while the presenter and the pages it uses still exist. No event loop
    // runs here, so widgets waiting for deletion are deleted by sending their events directly.
    rt::resetThreads();
    rt::qt::uninstall();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pages_.reset();
    InFreshFolder::TearDown();
  }
  std::unique_ptr<report_test::Pages> pages_;
};

TEST_F(PreviewOnScreen, AThumbnailDrawsItsPageAndAClickZoomsToIt) {
  const auto pictures = Pictures(PreviewWindow());
  ASSERT_EQ(pictures.size(), 1u);
  const double ink = InkShare(pictures[0]);
  EXPECT_GT(ink, 0.0);     // the page's text is drawn
  EXPECT_LT(ink, 0.05);    // on white
  QTest::mouseClick(pictures[0], Qt::LeftButton);
  ASSERT_TRUE(waitFor([] { return modelWindow("Report Preview")->statusText(3) == "Zoom (Page Width)"; }));
  // The status text can change before the view is laid out, so this waits separately until the
  // zoomed page has a real width.
  ASSERT_TRUE(waitFor([] {
    QScrollArea* area = PreviewWindow()->findChild<QScrollArea*>();
    return area && area->isVisible() && area->widget() && area->widget()->width() > 100;
  }));
  QScrollArea* area = PreviewWindow()->findChild<QScrollArea*>();
  EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);   // page width
  if (const char* shot = std::getenv("ZENTIL_PREVIEW_SHOT")) PreviewWindow()->grab().save(shot);
}

TEST_F(PreviewOnScreen, TheSpinArrowsStepTheGrid) {
  QAbstractSpinBox* across = nullptr;
  for (QAbstractSpinBox* spin : PreviewWindow()->findChildren<QAbstractSpinBox*>())
    if (spin->toolTip() == "Select the number of thumbnails in a row") across = spin;
  ASSERT_NE(across, nullptr);
  // One step takes the row from one thumbnail to two, so the range becomes pages 1-2 of the three.
  across->stepUp();
  ASSERT_TRUE(waitFor([] { return Pictures(PreviewWindow()).size() == 2; }));
  EXPECT_EQ(modelWindow("Report Preview")->statusText(2), "Pages 1-2 of 3");
}

}  // namespace
