// Keeping the frame's geometry in QSettings and growing it for a child.
#include "runtime/qt/frame_memory.h"

#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QScreen>
#include <QSettings>

#include <algorithm>

namespace rt::qt {
namespace {

bool& memoryOn() {
  static bool on = false;
  return on;
}

QSettings settings() {
  return QSettings(QStringLiteral("zentil"), QStringLiteral("zentil"));   // ~/.config/zentil/zentil.conf
}

const QString GeometryKey = QStringLiteral("frame/geometry");

}  // namespace

void setFrameMemory(bool on) { memoryOn() = on; }
bool frameMemory() { return memoryOn(); }

bool restoreFrame(QMainWindow& frame) {
  const QByteArray kept = settings().value(GeometryKey).toByteArray();
  return !kept.isEmpty() && frame.restoreGeometry(kept);
}

void rememberFrame(const QMainWindow& frame) {
  QSettings s = settings();
  s.setValue(GeometryKey, frame.saveGeometry());
  s.sync();
}

void growFrameToFit(QMdiArea& area, QSize child) {
  QWidget* frame = area.window();
  if (!frame || frame->isMaximized() || frame->isFullScreen()) return;
  const QSize room = area.contentsRect().size();
  const int wider = std::max(0, child.width() - room.width());
  const int higher = std::max(0, child.height() - room.height());
  if (wider == 0 && higher == 0) return;

  const QRect screen = frame->screen()->availableGeometry();
  const QRect outer = frame->frameGeometry();
  const QSize decoration = outer.size() - frame->size();
  const QSize grown(std::min(frame->width() + wider, screen.width() - decoration.width()),
                    std::min(frame->height() + higher, screen.height() - decoration.height()));
  if (grown == frame->size()) return;
  frame->resize(grown);
  // Growing may push it over the screen's edge: it moves back inside.
  const QSize outerSize = grown + decoration;
  frame->move(std::clamp(outer.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - outerSize.width())),
              std::clamp(outer.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - outerSize.height())));
  // The workspace takes its new size now, so the child is placed in it.
  if (frame->layout()) frame->layout()->activate();
}

}  // namespace rt::qt
