// Grabbing the frame and the windows over it into one picture.
#include "frame_picture.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "runtime/window.h"

namespace {

// Draws the frame's main window and the program's other visible top-level windows into one PNG.
// FrameWidget finds the main window by matching its title with that of the open runtime window
// marked as the frame; SizeFrame and SaveFramePicture both start from it and do nothing to the
// screen or the disk without one.
constexpr int kCaptionHeight = 20;

std::string FrameTitle() {
  for (rt::Window* w : rt::openWindows())
    if (w->definition().frame) return w->title();
  return {};
}

bool OwnWindowOverFrame(QWidget* w, QWidget* frame) {
  if (w == frame || !w->isVisible() || w->isMinimized()) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::ToolTip && type != Qt::Desktop;
}

// A plain caption bar with the window's title, where a window manager would
// draw its own.
void DrawCaption(QPainter& painter, const QRect& window, const QString& title) {
  // One pixel wider than the window on each side: a window at 100,50 and 200 wide gets a bar at
  // 99,30 that is 202 wide.
  const QRect bar(window.left() - 1, window.top() - kCaptionHeight, window.width() + 2, kCaptionHeight);
  painter.fillRect(bar, QColor(0x30, 0x50, 0x80));
  painter.setPen(Qt::white);
  QFont font = QApplication::font();
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(bar.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
  painter.setPen(QColor(0x30, 0x50, 0x80));
  // drawRect's outline reaches one pixel past the rectangle's size, so the right and bottom edges
  // fall just outside the window.
  painter.drawRect(window.adjusted(-1, -1, 0, 0));
}

}  // namespace

QWidget* FrameWidget() {
  const QString title = QString::fromStdString(FrameTitle());
  // An empty title would match a main window that has none.
  if (title.isEmpty()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

void SizeFrame(int width, int height) {
  QWidget* frame = FrameWidget();
  if (!frame) return;
  // Leaves a maximized or minimized state first, so that the size below can apply.
  frame->showNormal();
  frame->move(0, 0);
  frame->resize(width, height);
}

bool SaveFramePicture(const std::string& path) {
  QWidget* frame = FrameWidget();
  if (!frame) return false;
  QPixmap picture = frame->grab();
  QPainter painter(&picture);
  const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!OwnWindowOverFrame(w, frame)) continue;
    // Screen position less the frame's origin gives the place in the picture; what lies beyond the
    // frame's edges is cut off.
    const QRect at(w->mapToGlobal(QPoint(0, 0)) - origin, w->size());
    // Pop-up menus have no title bar.
    if (w->windowType() != Qt::Popup) DrawCaption(painter, at, w->windowTitle());
    painter.drawPixmap(at.topLeft(), w->grab());
  }
  // The painter has to let go of the pixmap before it is saved.
  painter.end();
  return picture.save(QString::fromStdString(path), "PNG");
}
