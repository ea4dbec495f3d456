// Taking the screenshot once the program has settled.
#include "runtime/qt/screenshot.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStringList>
#include <QPixmap>
#include <QWidget>

#include <iostream>

#include "runtime/qt/presenter.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {
namespace {

constexpr int kSettleMs = 1500;     // after the frame opened
constexpr int kQuietMs = 300;       // with no thread having run
constexpr int kLatestMs = 15000;    // taken by then whatever runs
constexpr int kEndWaitMs = 10000;   // for the program to end after closing the frame

// The titles of the frame, its child windows and the windows over it, for
// whoever started the program this way to check what it showed.
QString shownTitles(QtPresenter& presenter) {
  QStringList titles;
  QWidget* top = presenter.frame()->topWidget();
  titles << top->windowTitle();
  if (QMdiArea* area = presenter.frame()->area())
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
      if (sub->isVisible()) titles << sub->windowTitle();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == top || !w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Desktop) continue;
    titles << w->windowTitle();
  }
  return titles.join(QStringLiteral("; "));
}

}  // namespace

Screenshot::Screenshot(QtPresenter& presenter, QString path) : presenter_(presenter), path_(std::move(path)) {
  QObject::connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start(100);
}

void Screenshot::poll() {
  WindowView* frame = presenter_.frame();
  if (taken_ || !frame) return;
  if (!sinceFrame_.isValid()) sinceFrame_.start();
  const bool settled = sinceFrame_.elapsed() >= kSettleMs && presenter_.settled(kQuietMs);
  if (!settled && sinceFrame_.elapsed() < kLatestMs) return;
  taken_ = true;
  poll_.stop();
  if (!save(presenter_, path_)) std::cerr << "zentil: could not save the screenshot to " << path_.toStdString() << std::endl;
  std::cerr << "zentil: shown: " << shownTitles(presenter_).toStdString() << std::endl;
  frame->report([](Window& w) { w.userClose(); });
  QTimer::singleShot(kEndWaitMs, this, [] {
    std::cerr << "zentil: the program did not end after the frame was closed" << std::endl;
    QCoreApplication::exit(1);
  });
}

bool Screenshot::save(QtPresenter& presenter, const QString& path) {
  WindowView* frame = presenter.frame();
  if (!frame || !frame->topWidget()) return false;
  QWidget* top = frame->topWidget();
  QPixmap picture = top->grab();
  // Dialogs over the frame are windows of their own: draw them in.
  QPainter painter(&picture);
  const QPoint origin = top->mapToGlobal(QPoint(0, 0));
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == top || !w->isVisible() || w->isMinimized()) continue;
    if (w->windowType() == Qt::ToolTip || w->windowType() == Qt::Desktop) continue;
    painter.drawPixmap(w->mapToGlobal(QPoint(0, 0)) - origin, w->grab());
  }
  painter.end();
  return picture.save(path, "PNG");
}

}  // namespace rt::qt
